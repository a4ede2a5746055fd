#pragma once

// The system calls a save is made of, each run again when a signal interrupts it, each giving 0
// or the error code it failed with, taken from errno at once.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <span>
#include <sys/stat.h>
#include <sys/types.h>

// Why a call failed, in the editor's words where the cause is a common one.
QString writeReason(int code);
// 0 for a system call that succeeded, otherwise its errno.
int codeOf(int result);

// An open file or folder, closed however the save ends.
class Fd {
  public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() { close(); }
    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    void reset(int fd) {
        close();
        fd_ = fd;
    }
    // 0, or the error of the close, which on some file systems is the first word of a failed
    // write. Linux frees the descriptor even on EINTR, and the data was synced before.
    int close();

  private:
    int fd_;
};

// The new content: its parts one after another, written without being joined first.
struct Content {
    std::span<const QByteArrayView> parts;
    qint64 size = 0;
};

struct WriteResult {
    int code = 0; // 0 when every byte was written
    qint64 written = 0;
};

// Every byte from the start of the file (or from offset at), or the error that stopped it. A
// short write goes on from where it stopped.
WriteResult writeAll(int fd, const Content& content, qint64 at = 0);
// 0, or the error of an fsync; a file system that cannot sync says EINVAL, and that is no
// failure of the save.
int syncError(int fd);
// The same for fdatasync: the file's bytes and its size, not its times.
int dataSyncError(int fd);
int truncateTo(int fd, off_t size);
// A reservation of size bytes at the start of the file.
int reserve(int fd, off_t size);
int statAt(int folder, const QByteArray& name, struct stat& st);
int keepOwner(int fd, uid_t owner, gid_t group);
int keepMode(int fd, mode_t mode);
int renameIn(int folder, const QByteArray& from, const QByteArray& to);
int removeIn(int folder, const QByteArray& name);

// The folder that holds the file, reached once so that names inside it stay short however long
// its own path is. A folder that may be written but not listed cannot be synced.
struct Folder {
    Fd fd;
    bool canSync = true;
};
int openFolder(Folder& folder, const QString& path);
// Why the folder could not be opened.
QString folderReason(const QString& path, int code);

// Where new content is written before it takes a name: where the file system has them, a file
// of no name, which a save killed part way leaves nowhere; otherwise one of a short name of this
// editor's own that holds the writer's process id.
struct Temporary {
    Fd fd;
    QByteArray name; // empty while it has none
};
int openTemporary(Folder& folder, mode_t mode, Temporary& temp);
// Gives a file of no name its name in the folder; nothing for one that has a name.
int nameTemporary(Folder& folder, Temporary& temp);
// Removes the temporary file's name, if it has one; the file is closed first.
void discardTemporary(Folder& folder, Temporary& temp);

// Removes what saves of this user that were killed left in the folder: a temporary file by its
// name, whose process is gone.
void removeStrandedTemporaries(Folder& folder);
