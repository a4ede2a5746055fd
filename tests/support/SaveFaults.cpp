/*
 * Takes the place of the system calls a save makes, so that a chosen one can fail or be the last
 * thing the process does. A wrapper looks up the C library's own function once and has handle run
 * it under the verdict that verdictFor draws from the shared armed record. pwritev also cuts its
 * data to a byte budget, and close draws its verdict itself. Each arming function starts with
 * clear, so one fault is in force at a time and the counts start again from zero.
 */
#include "SaveFaults.h"

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdarg>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>
#include <vector>

namespace saveFaults {

namespace {

// Rests on close being the last enumerator of Call: one added after it would fall outside seen and
// the name table.
constexpr int kCalls = int(Call::close) + 1;

// While on is false the wrappers ignore the other fields, so the arming functions set it last.
struct Armed {
    std::atomic<bool> on{false};
    int call = -1;
    int nth = 0;
    int code = 0;          // 0: kill after the call
    qint64 bytesLeft = -1; // -1: no byte limit
    qint64 writeLimit = 0;
    std::array<int, kCalls> seen{};
    bool fired = false;
};
Armed armed;

// RTLD_NEXT finds the definition that comes after this program's own; a plain call by name would
// come back to the wrapper.
template <typename F> F real(const char* name) {
    return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}

enum class Verdict { pass, fail, kill };

// What the nth call of call is to do, when armed.
Verdict verdictFor(Call call, int& code) {
    if (!armed.on.load(std::memory_order_relaxed)) return Verdict::pass;
    const int index = int(call);
    // Counts before comparing, so nth is 1 for the very next call: with nth 3, calls 1 and 2 pass,
    // the third is hit and the fourth passes again.
    if (++armed.seen[size_t(index)] != armed.nth || armed.call != index) return Verdict::pass;
    armed.fired = true;
    if (armed.code == 0) return Verdict::kill;
    code = armed.code;
    return Verdict::fail;
}

[[noreturn]] void die() {
    ::raise(SIGKILL);
    // Keeps the promise not to return, should the signal take a moment to act.
    for (;;)
        ::pause();
}

// Runs the call as it would run, unless it is the one to fail.
template <typename Run> auto handle(Call call, Run run) -> decltype(run()) {
    int code = 0;
    const Verdict verdict = verdictFor(call, code);
    // The real call is not made, so nothing changes on disk and the caller sees only -1 and errno.
    if (verdict == Verdict::fail) {
        errno = code;
        return -1;
    }
    const auto result = run();
    // Dies after the real call, so its effect stands but the caller never gets the result.
    if (verdict == Verdict::kill) die();
    return result;
}

} // namespace

const char* nameOf(Call call) {
    // In the order of Call, whose values index it.
    static constexpr const char* names[kCalls] = {
        "open",  "openat",    "fstatat",         "faccessat", "fchown",   "fchmod",   "pwritev",
        "fsync", "ftruncate", "posix_fallocate", "linkat",    "renameat", "unlinkat", "close"};
    return names[int(call)];
}

QList<Call> everyCall() {
    QList<Call> calls;
    for (int i = 0; i < kCalls; ++i)
        calls << Call(i);
    return calls;
}

// A code of 0 means a kill, not a failure; killAfterCall relies on that.
void failCall(Call call, int nth, int code) {
    clear();
    armed.call = int(call);
    armed.nth = nth;
    armed.code = code;
    armed.on = true;
}

void killAfterCall(Call call, int nth) {
    failCall(call, nth, 0);
}

// Leaves call at -1, which matches no index, so verdictFor only counts and the byte budget in
// pwritev ends the process.
void killAfterBytes(qint64 bytes) {
    clear();
    armed.bytesLeft = bytes;
    armed.on = true;
}

// Arms nothing itself, and arming resets the limit, so this is called after the arming function.
void limitWrites(qint64 bytes) {
    armed.writeLimit = bytes;
}

void countCalls() {
    clear();
    armed.on = true;
}

int callsSeen(Call call) {
    return armed.seen[size_t(call)];
}

bool fired() {
    return armed.fired;
}

void clear() {
    armed.on = false;
    armed.fired = false;
    armed.call = -1;
    armed.nth = 0;
    armed.code = 0;
    armed.bytesLeft = -1;
    armed.writeLimit = 0;
    armed.seen = {};
}

} // namespace saveFaults

using saveFaults::Call;
using saveFaults::handle;

extern "C" {

int open(const char* path, int flags, ...) {
    mode_t mode = 0;
    // The mode argument is passed only when a file may be created, and may not be read otherwise.
    // O_TMPFILE includes the bit of O_DIRECTORY, so the whole mask is compared; else opening a
    // plain folder would match.
    if ((flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE) {
        va_list args;
        va_start(args, flags);
        mode = va_arg(args, mode_t);
        va_end(args);
    }
    static const auto call = saveFaults::real<int (*)(const char*, int, ...)>("open");
    return handle(Call::open, [&] { return call(path, flags, mode); });
}

int openat(int folder, const char* path, int flags, ...) {
    mode_t mode = 0;
    if ((flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE) {
        va_list args;
        va_start(args, flags);
        mode = va_arg(args, mode_t);
        va_end(args);
    }
    static const auto call = saveFaults::real<int (*)(int, const char*, int, ...)>("openat");
    return handle(Call::openat, [&] { return call(folder, path, flags, mode); });
}

int fstatat(int folder, const char* path, struct stat* st, int flags) {
    static const auto call =
        saveFaults::real<int (*)(int, const char*, struct stat*, int)>("fstatat");
    return handle(Call::fstatat, [&] { return call(folder, path, st, flags); });
}

int faccessat(int folder, const char* path, int mode, int flags) {
    static const auto call = saveFaults::real<int (*)(int, const char*, int, int)>("faccessat");
    return handle(Call::faccessat, [&] { return call(folder, path, mode, flags); });
}

int fchown(int fd, uid_t owner, gid_t group) {
    static const auto call = saveFaults::real<int (*)(int, uid_t, gid_t)>("fchown");
    return handle(Call::fchown, [&] { return call(fd, owner, group); });
}

int fchmod(int fd, mode_t mode) {
    static const auto call = saveFaults::real<int (*)(int, mode_t)>("fchmod");
    return handle(Call::fchmod, [&] { return call(fd, mode); });
}

ssize_t pwritev(int fd, const struct iovec* parts, int count, off_t offset) {
    static const auto call =
        saveFaults::real<ssize_t (*)(int, const iovec*, int, off_t)>("pwritev");
    auto& armed = saveFaults::armed;
    if (!armed.on.load(std::memory_order_relaxed)) return call(fd, parts, count, offset);
    // The parts cut to what this call may take.
    qint64 room = armed.writeLimit > 0 ? armed.writeLimit : (qint64(1) << 62);
    const bool lastBytes = armed.bytesLeft >= 0 && armed.bytesLeft <= room;
    if (armed.bytesLeft >= 0) room = std::min(room, armed.bytesLeft);
    std::vector<iovec> cut;
    qint64 total = 0;
    // With room for 150 bytes, parts of 100 and 100 become 100 and 50. The caller gets a short
    // count, as from any partial write.
    for (int i = 0; i < count && total < room; ++i) {
        iovec part = parts[i];
        part.iov_len = size_t(std::min<qint64>(qint64(part.iov_len), room - total));
        total += qint64(part.iov_len);
        cut.push_back(part);
    }
    // A budget of 0 ends the process before anything is written.
    if (armed.bytesLeft == 0) saveFaults::die();
    const ssize_t got =
        handle(Call::pwritev, [&] { return call(fd, cut.data(), int(cut.size()), offset); });
    if (got > 0 && armed.bytesLeft >= 0) {
        // Takes off what was really written. With 5000 left and a limit of 4096, the first full
        // write leaves 904; the second is cut to 904 and ends the process.
        armed.bytesLeft -= got;
        if (lastBytes && armed.bytesLeft == 0) saveFaults::die();
    }
    return got;
}

int fsync(int fd) {
    static const auto call = saveFaults::real<int (*)(int)>("fsync");
    return handle(Call::fsync, [&] { return call(fd); });
}

int ftruncate(int fd, off_t size) {
    static const auto call = saveFaults::real<int (*)(int, off_t)>("ftruncate");
    return handle(Call::ftruncate, [&] { return call(fd, size); });
}

// Returns its error rather than setting errno.
int posix_fallocate(int fd, off_t offset, off_t length) {
    static const auto call = saveFaults::real<int (*)(int, off_t, off_t)>("posix_fallocate");
    const int result = handle(Call::posix_fallocate, [&] { return call(fd, offset, length); });
    // The -1 comes from an armed fault, whose code handle put in errno; the real function returns
    // 0 or a positive error number.
    return result == -1 ? errno : result;
}

int linkat(int fromFolder, const char* from, int toFolder, const char* to, int flags) {
    static const auto call =
        saveFaults::real<int (*)(int, const char*, int, const char*, int)>("linkat");
    return handle(Call::linkat, [&] { return call(fromFolder, from, toFolder, to, flags); });
}

int renameat(int fromFolder, const char* from, int toFolder, const char* to) {
    static const auto call =
        saveFaults::real<int (*)(int, const char*, int, const char*)>("renameat");
    return handle(Call::renameat, [&] { return call(fromFolder, from, toFolder, to); });
}

int unlinkat(int folder, const char* path, int flags) {
    static const auto call = saveFaults::real<int (*)(int, const char*, int)>("unlinkat");
    return handle(Call::unlinkat, [&] { return call(folder, path, flags); });
}

int close(int fd) {
    static const auto call = saveFaults::real<int (*)(int)>("close");
    int code = 0;
    // Not run through handle, which would skip the real close on a fault and leave the descriptor
    // open.
    const auto verdict = saveFaults::armed.on.load(std::memory_order_relaxed)
                             ? saveFaults::verdictFor(Call::close, code)
                             : saveFaults::Verdict::pass;
    const int result = call(fd);
    if (verdict == saveFaults::Verdict::kill) saveFaults::die();
    if (verdict == saveFaults::Verdict::fail) {
        // Set after the real close, which may change errno itself.
        errno = code;
        return -1;
    }
    return result;
}

} // extern "C"
