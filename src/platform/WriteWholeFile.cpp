#include "platform/FileAccess.h"
#include "platform/RetryInterrupted.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>
#include <vector>

// Every failure below is told from the error code of the system call that failed, taken from
// errno at once, before any other call can change it.

namespace {

// Why a call failed, from its own error code, in the editor's words where the cause is a common
// one.
QString reasonFor(int code) {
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

// An open file or folder, closed however the save ends.
class Fd {
  public:
    explicit Fd(int fd) : fd_(fd) {}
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
    int close() {
        if (fd_ < 0) return 0;
        const int result = ::close(fd_);
        const int code = errno;
        fd_ = -1;
        return result == 0 || code == EINTR ? 0 : code;
    }

  private:
    int fd_;
};

struct WriteResult {
    int code = 0; // 0 when every byte was written
    qint64 written = 0;
};

// The new content: its parts one after another, written without being joined first.
struct Content {
    std::span<const QByteArrayView> parts;
    qint64 size = 0;
};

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

// Every byte from the start of the file, or the error that stopped it. A short write goes on
// from where it stopped.
WriteResult writeAll(int fd, const Content& content) {
    WriteResult result;
    while (result.written < content.size) {
        const std::vector<iovec> step = partsFrom(content, result.written);
        const ssize_t got = retryInterrupted([&] {
            return ::pwritev(fd, step.data(), static_cast<int>(step.size()), result.written);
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

// 0, or the error of an fsync that failed; a file system that cannot sync says EINVAL, and that
// is no failure of the save.
int syncError(int fd) {
    if (retryInterrupted([fd] { return ::fsync(fd); }) == 0) return 0;
    const int code = errno;
    return code == EINVAL ? 0 : code;
}

// The file a save writes: through a link, the file it points to, so the link stays a link.
QString resolvedTarget(const QString& path) {
    const QFileInfo info(path);
    if (!info.isSymLink()) return path;
    if (info.exists()) return info.canonicalFilePath();
    return info.symLinkTarget(); // a link to a file not yet made: it is made where it points
}

// The folder that holds the file, reached once so that names inside it stay short however long
// its own path is. A folder that may be written but not listed cannot be synced.
struct Folder {
    Fd fd{-1};
    bool canSync = true;
};

int openFolderAs(const QByteArray& name, int flags) {
    return retryInterrupted(
        [&] { return ::open(name.constData(), flags | O_DIRECTORY | O_CLOEXEC); });
}

// 0, or the error of the open that failed.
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

// Why the folder could not be opened. A name in the folder's path that is not a folder says
// ENOTDIR whether it is the folder itself or one above it.
QString folderReason(const QString& path, int code) {
    const auto missing = [&] { return QStringLiteral("The folder %1 does not exist.").arg(path); };
    if (code == ENOENT) return missing();
    if (code == ENOTDIR) {
        struct stat st {};
        const bool exists = ::stat(QFile::encodeName(path).constData(), &st) == 0;
        return exists ? QStringLiteral("%1 is not a folder.").arg(path) : missing();
    }
    return reasonFor(code);
}

// A new file of a short name of its own in the folder, whatever the length of the file's name;
// -1 and the error of its open when none could be made.
int createTemporary(int folder, mode_t mode, QByteArray& name, int& code) {
    static constexpr char letters[] =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    code = EEXIST;
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = QByteArrayLiteral(".ludwen-");
        for (int i = 0; i < 6; ++i)
            name += letters[QRandomGenerator::global()->bounded(int(sizeof letters - 1))];
        const int fd = retryInterrupted([&] {
            return ::openat(folder, name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                            mode);
        });
        if (fd >= 0) return fd;
        code = errno;
        if (code != EEXIST) return -1;
    }
    return -1;
}

// The old file's owner and group, given to the file that takes its place; 0, or the error of
// fchown. Set before the mode, as a change of owner may clear mode bits.
int keepOwner(int fd, const struct stat& old) {
    return ::fchown(fd, old.st_uid, old.st_gid) == 0 ? 0 : errno;
}

// The old file's permissions, given to the file that takes its place; 0, or the error of fchmod.
int keepMode(int fd, const struct stat& old) {
    return ::fchmod(fd, old.st_mode & 0777) == 0 ? 0 : errno;
}

struct ReplaceResult {
    QString reason;       // empty on success
    bool giveWay = false; // the replace could not keep the file what it is; nothing was changed
};

// The new content in a temporary file that takes the old one's place once it is whole and on
// the disk. old is null for a new file. On any failure the temporary file is removed.
ReplaceResult replace(Folder& folder, const QByteArray& name, const Content& content,
                      const struct stat* old) {
    QByteArray tempName;
    int openCode = 0;
    // A new file gets the usual mode less the umask; a replacing one only its owner's until it
    // has the old one's owner and mode.
    Fd temp(createTemporary(folder.fd.get(), old ? 0600 : 0666, tempName, openCode));
    if (!temp.valid())
        return {reasonFor(openCode), old && (openCode == EACCES || openCode == EPERM)};
    const auto discard = [&](int code, bool giveWay = false) {
        temp.close();
        ::unlinkat(folder.fd.get(), tempName.constData(), 0);
        return ReplaceResult{reasonFor(code), giveWay};
    };
    if (old) {
        // Set before anything is written. Another owner or a group that may not be set would
        // make the file someone else's: it is written in place instead.
        if (const int code = keepOwner(temp.get(), *old)) return discard(code, true);
        if (const int code = keepMode(temp.get(), *old)) return discard(code);
    }
    if (const WriteResult write = writeAll(temp.get(), content); write.code != 0)
        return discard(write.code);
    if (const int code = syncError(temp.get())) return discard(code);
    if (const int code = temp.close()) return discard(code);
    if (::renameat(folder.fd.get(), tempName.constData(), folder.fd.get(), name.constData()) != 0)
        return discard(errno);
    // The new name itself reaches the disk.
    if (folder.canSync)
        if (const int code = syncError(folder.fd.get())) return {reasonFor(code), false};
    return {};
}

// 0, or the error of a reservation of size bytes at the start of the file.
int reserve(int fd, off_t size) {
    int code = 0;
    do
        code = ::posix_fallocate(fd, 0, size); // returns its error rather than setting errno
    while (code == EINTR);
    return code;
}

// 0, or the error of the ftruncate.
int truncate(int fd, off_t size) {
    return retryInterrupted([&] { return ::ftruncate(fd, size); }) == 0 ? 0 : errno;
}

// Over the old content, in the file itself, so that its links, owner and mode stay. Its new size
// is reserved first: a disk without room fails there, before a byte of the old content changes.
QString writeInPlace(Folder& folder, const QByteArray& name, const Content& content) {
    Fd file(retryInterrupted([&] {
        return ::openat(folder.fd.get(), name.constData(),
                        O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    }));
    if (!file.valid()) return reasonFor(errno);
    struct stat before {};
    if (::fstat(file.get(), &before) != 0) return reasonFor(errno);
    if (!S_ISREG(before.st_mode))
        return QStringLiteral("It is a device or a pipe, not an ordinary file.");
    ::fcntl(file.get(), F_SETFL, ::fcntl(file.get(), F_GETFL) & ~O_NONBLOCK);

    const off_t size = static_cast<off_t>(content.size);
    if (size > 0) {
        if (const int code = reserve(file.get(), size); code != 0) {
            // A reservation that stopped part way may have lengthened the file; cut back to its
            // old length, the old content is as it was.
            struct stat after {};
            if (::fstat(file.get(), &after) == 0 && after.st_size > before.st_size &&
                truncate(file.get(), before.st_size) != 0) {
                // Nothing more can be done; the old bytes themselves are untouched.
            }
            // Written without a reservation, a full disk would leave the file cut short.
            if (code == EOPNOTSUPP || code == EINVAL)
                return QStringLiteral(
                    "This disk cannot reserve room for the file, so it was not written.");
            return reasonFor(code);
        }
    }
    const auto partly = [](int code) {
        return reasonFor(code) + QStringLiteral("\nPart of the file was already written over.");
    };
    if (const WriteResult write = writeAll(file.get(), content); write.code != 0)
        return write.written > 0 ? partly(write.code) : reasonFor(write.code);
    if (const int code = truncate(file.get(), size)) return partly(code);
    if (const int code = syncError(file.get())) return partly(code);
    if (const int code = file.close()) return partly(code);
    return QString();
}

// 0, or the error that says this process may not write the existing file.
int writeAccessError(const QByteArray& name) {
    return ::faccessat(AT_FDCWD, name.constData(), W_OK, AT_EACCESS) == 0 ? 0 : errno;
}

} // namespace

QString writeWholeFile(const QString& path, const QByteArray& bytes) {
    const QByteArrayView whole(bytes);
    return writeWholeFile(path, std::span(&whole, 1));
}

QString writeWholeFile(const QString& path, std::span<const QByteArrayView> parts) {
    Content content{parts};
    for (const QByteArrayView part : parts)
        content.size += part.size();
    const auto failed = [&path](const QString& reason) {
        return QStringLiteral("Can't save file: %1\n%2").arg(path, reason);
    };
    // What the name is now. Where it cannot be examined (no such file, or a folder on its way
    // that is missing or not one), opening its folder below says why.
    const QByteArray named = QFile::encodeName(path);
    struct stat st {};
    if (::stat(named.constData(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) return failed(QStringLiteral("It is a folder, not a file."));
        // Replacing a device or a pipe with a file would break whatever uses it.
        if (!S_ISREG(st.st_mode))
            return failed(QStringLiteral("It is a device or a pipe, not an ordinary file."));
        // A file its owner made read-only is not replaced behind their back.
        if (const int code = writeAccessError(named))
            return failed(code == EACCES ? QStringLiteral("The file is read-only.")
                                         : reasonFor(code));
    }

    const QFileInfo target(resolvedTarget(path));
    Folder folder;
    if (const int code = openFolder(folder, target.absolutePath()))
        return failed(folderReason(target.absolutePath(), code));
    const QByteArray name = QFile::encodeName(target.fileName());
    struct stat old {};
    const bool existed = ::fstatat(folder.fd.get(), name.constData(), &old, 0) == 0;
    if (!existed) {
        const int code = errno;
        if (code != ENOENT) return failed(reasonFor(code));
    }
    if (existed && !S_ISREG(old.st_mode))
        return failed(QStringLiteral("It is a device or a pipe, not an ordinary file."));

    // A file with other names would be split from them by a replace.
    if (!existed || old.st_nlink == 1) {
        const ReplaceResult replaced = replace(folder, name, content, existed ? &old : nullptr);
        if (!replaced.giveWay)
            return replaced.reason.isEmpty() ? QString() : failed(replaced.reason);
    }
    const QString reason = writeInPlace(folder, name, content);
    return reason.isEmpty() ? QString() : failed(reason);
}
