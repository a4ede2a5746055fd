#include "platform/WriteSteps.h"

#include "platform/RetryInterrupted.h"

#include <QFile>
#include <QRandomGenerator>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/uio.h>
#include <unistd.h>
#include <vector>

QString writeReason(int code) {
    switch (code) {
    case ENOSPC:
    case EFBIG:
    case EDQUOT:
        return QStringLiteral("There is not enough room on the disk.");
    case EACCES:
    case EPERM:
        return QStringLiteral("You have no permission to write there.");
    case EROFS:
        return QStringLiteral("The disk can be read but not written.");
    case EIO:
        return QStringLiteral("The disk reported a fault while the file was written.");
    default:
        break;
    }
    const QString description = qt_error_string(code);
    return description.endsWith(u'.') ? description : description + u'.';
}

int Fd::close() {
    if (fd_ < 0) return 0;
    const int result = ::close(fd_);
    const int code = errno;
    fd_ = -1;
    return result == 0 || code == EINTR ? 0 : code;
}

int codeOf(int result) {
    return result == 0 ? 0 : errno;
}

namespace {

// The parts from the byte at offset on, as many as one call writes; the first may be cut.
std::vector<iovec> partsFrom(const Content& content, qint64 offset) {
    std::vector<iovec> out;
    qint64 at = 0;
    qint64 taken = 0;
    for (const QByteArrayView part : content.parts) {
        const qint64 end = at + part.size();
        if (end > offset && !part.isEmpty()) {
            const qint64 skip = std::max<qint64>(offset - at, 0);
            const qint64 length = std::min<qint64>(part.size() - skip, (1 << 30) - taken);
            out.push_back({const_cast<char*>(part.data() + skip), static_cast<size_t>(length)});
            taken += length;
            if (taken >= (1 << 30) || out.size() >= IOV_MAX) break;
        }
        at = end;
    }
    return out;
}

} // namespace

WriteResult writeAll(int fd, const Content& content, qint64 at) {
    WriteResult result;
    while (result.written < content.size) {
        const std::vector<iovec> step = partsFrom(content, result.written);
        const ssize_t got = retryInterrupted([&] {
            return ::pwritev(fd, step.data(), static_cast<int>(step.size()), at + result.written);
        });
        if (got < 0) {
            result.code = errno;
            return result;
        }
        if (got == 0) {
            result.code = ENOSPC; // a write that takes nothing has found no room
            return result;
        }
        result.written += got;
    }
    return result;
}

int syncError(int fd) {
    const int code = codeOf(retryInterrupted([fd] { return ::fsync(fd); }));
    return code == EINVAL ? 0 : code;
}

int dataSyncError(int fd) {
    const int code = codeOf(retryInterrupted([fd] { return ::fdatasync(fd); }));
    return code == EINVAL ? 0 : code;
}

int truncateTo(int fd, off_t size) {
    return codeOf(retryInterrupted([&] { return ::ftruncate(fd, size); }));
}

int reserve(int fd, off_t size) {
    int code = 0;
    do
        code = ::posix_fallocate(fd, 0, size); // returns its error rather than setting errno
    while (code == EINTR);
    return code;
}

int statAt(int folder, const QByteArray& name, struct stat& st) {
    return codeOf(retryInterrupted([&] { return ::fstatat(folder, name.constData(), &st, 0); }));
}

int keepOwner(int fd, uid_t owner, gid_t group) {
    return codeOf(retryInterrupted([&] { return ::fchown(fd, owner, group); }));
}

int keepMode(int fd, mode_t mode) {
    return codeOf(retryInterrupted([&] { return ::fchmod(fd, mode); }));
}

int renameIn(int folder, const QByteArray& from, const QByteArray& to) {
    return codeOf(retryInterrupted(
        [&] { return ::renameat(folder, from.constData(), folder, to.constData()); }));
}

int removeIn(int folder, const QByteArray& name) {
    return codeOf(retryInterrupted([&] { return ::unlinkat(folder, name.constData(), 0); }));
}

namespace {

int openFolderAs(const QByteArray& name, int flags) {
    return retryInterrupted(
        [&] { return ::open(name.constData(), flags | O_DIRECTORY | O_CLOEXEC); });
}

} // namespace

int openFolder(Folder& folder, const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    int fd = openFolderAs(name, O_RDONLY);
    int code = fd < 0 ? errno : 0;
    if (code == EACCES) {
        folder.canSync = false;
        fd = openFolderAs(name, O_PATH);
        code = fd < 0 ? errno : 0;
    }
    folder.fd.reset(fd);
    return code;
}

// A name in the folder's path that is not a folder says ENOTDIR whether it is the folder itself
// or one above it.
QString folderReason(const QString& path, int code) {
    const auto missing = [&] { return QStringLiteral("The folder %1 does not exist.").arg(path); };
    if (code == ENOENT) return missing();
    if (code == ENOTDIR) {
        struct stat st {};
        const bool exists = ::stat(QFile::encodeName(path).constData(), &st) == 0;
        return exists ? QStringLiteral("%1 is not a folder.").arg(path) : missing();
    }
    return writeReason(code);
}

namespace {

constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
constexpr int kRandomLetters = 6;

QByteArray temporaryPrefix() {
    return QByteArrayLiteral(".ludwen-") + QByteArray::number(::getpid()) + '-';
}

// A short name of its own, whatever the length of the file's name.
QByteArray randomTemporaryName() {
    QByteArray name = temporaryPrefix();
    for (int i = 0; i < kRandomLetters; ++i)
        name += kLetters[QRandomGenerator::global()->bounded(int(sizeof kLetters - 1))];
    return name;
}

// The writer's process id, when name is one that randomTemporaryName makes.
bool temporaryWriter(const char* name, pid_t& pid) {
    static constexpr char prefix[] = ".ludwen-";
    if (std::strncmp(name, prefix, sizeof prefix - 1) != 0) return false;
    const char* at = name + sizeof prefix - 1;
    long long number = 0;
    const char* digits = at;
    while (*at >= '0' && *at <= '9' && at - digits < 10)
        number = number * 10 + (*at++ - '0');
    if (at == digits || *at++ != '-' || number <= 0) return false;
    if (std::strlen(at) != kRandomLetters) return false;
    for (; *at; ++at)
        if (!std::strchr(kLetters, *at)) return false;
    pid = static_cast<pid_t>(number);
    return true;
}

// Where the system's view of this process's open files is there, a file of no name can be
// linked through it by any user.
QByteArray procPathOf(int fd) {
    return QByteArrayLiteral("/proc/self/fd/") + QByteArray::number(fd);
}

bool canLinkUnnamed() {
    static const bool can = ::access("/proc/self/fd", X_OK) == 0;
    return can;
}

int createNamed(Folder& folder, mode_t mode, Temporary& temp) {
    int code = EEXIST;
    for (int attempt = 0; attempt < 100 && code == EEXIST; ++attempt) {
        const QByteArray name = randomTemporaryName();
        const int fd = retryInterrupted([&] {
            return ::openat(folder.fd.get(), name.constData(),
                            O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        });
        if (fd >= 0) {
            temp.fd.reset(fd);
            temp.name = name;
            return 0;
        }
        code = errno;
    }
    return code;
}

} // namespace

int openTemporary(Folder& folder, mode_t mode, Temporary& temp) {
    if (canLinkUnnamed()) {
        const int fd = retryInterrupted(
            [&] { return ::openat(folder.fd.get(), ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, mode); });
        if (fd >= 0) {
            temp.fd.reset(fd);
            temp.name.clear();
            return 0;
        }
        const int code = errno;
        // Only a file system (or a kernel) without unnamed files goes on to a named one; any
        // other refusal would refuse that one too.
        if (code != EOPNOTSUPP && code != EISDIR && code != EINVAL) return code;
    }
    return createNamed(folder, mode, temp);
}

int nameTemporary(Folder& folder, Temporary& temp) {
    if (!temp.name.isEmpty()) return 0;
    const QByteArray source = procPathOf(temp.fd.get());
    int code = EEXIST;
    for (int attempt = 0; attempt < 100 && code == EEXIST; ++attempt) {
        const QByteArray name = randomTemporaryName();
        code = codeOf(retryInterrupted([&] {
            return ::linkat(AT_FDCWD, source.constData(), folder.fd.get(), name.constData(),
                            AT_SYMLINK_FOLLOW);
        }));
        if (code == 0) temp.name = name;
    }
    return code;
}

void discardTemporary(Folder& folder, Temporary& temp) {
    temp.fd.close();
    if (!temp.name.isEmpty()) removeIn(folder.fd.get(), temp.name);
    temp.name.clear();
}

void removeStrandedTemporaries(Folder& folder) {
    const int fd = retryInterrupted(
        [&] { return ::openat(folder.fd.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
    if (fd < 0) return; // a folder that cannot be listed keeps what it holds
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return;
    }
    std::vector<QByteArray> stranded;
    while (const dirent* entry = ::readdir(dir)) {
        pid_t pid = 0;
        if (!temporaryWriter(entry->d_name, pid)) continue;
        // A save of a running editor may be about to give it the file's name; this process
        // saves one file at a time, so a name of its own is left from a save that failed.
        if (pid != ::getpid() && (::kill(pid, 0) == 0 || errno == EPERM)) continue;
        struct stat st {};
        if (::fstatat(dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (S_ISREG(st.st_mode) && st.st_uid == ::geteuid()) stranded.emplace_back(entry->d_name);
    }
    ::closedir(dir);
    for (const QByteArray& name : stranded)
        removeIn(folder.fd.get(), name);
}
