#pragma once

// Faults in the system calls a save makes, for the tests: the calls below are taken over in the
// test program itself (its own definitions come before the C library's), and pass straight on
// to the C library until a fault is armed. Only calls made while armed are counted.

#include <QByteArray>
#include <QList>

namespace saveFaults {

enum class Call {
    open,
    openat,
    fstatat,
    faccessat,
    fchown,
    fchmod,
    pwritev,
    fsync,
    ftruncate,
    posix_fallocate,
    linkat,
    renameat,
    unlinkat,
    close,
};
const char* nameOf(Call call);
QList<Call> everyCall();

// The nth call of call from now fails with code (an EINTR returns at once, as a signal would;
// a close is made first, as Linux frees the descriptor whatever close says).
void failCall(Call call, int nth, int code);
// The process ends with SIGKILL right after the nth call of call from now.
void killAfterCall(Call call, int nth);
// The writes of pwritev from now take bytes bytes in all, then the process ends with SIGKILL.
void killAfterBytes(qint64 bytes);
// While armed, no pwritev writes more than this at once, so that a fault on a later call lands
// part way through a file.
void limitWrites(qint64 bytes);
// Only counts the calls from now.
void countCalls();
// How many calls of call were made since it was armed.
int callsSeen(Call call);
// Whether the fault armed last has come.
bool fired();
// Nothing armed any more.
void clear();

} // namespace saveFaults
