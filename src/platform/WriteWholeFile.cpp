#include "platform/FileAccess.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Why a call failed, from its own error code, in the editor's words where the cause is a common
// one.
QString ReasonFor(int code) {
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
    ~Fd() { Close(); }
    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    void Reset(int fd) {
        Close();
        fd_ = fd;
    }
    // 0, or the error of the close, which on some file systems is the first word of a failed
    // write. Linux frees the descriptor even on EINTR, and the data was synced before.
    int Close() {
        if (fd_ < 0) return 0;
        const int result = ::close(fd_);
        fd_ = -1;
        return result == 0 || errno == EINTR ? 0 : errno;
    }

  private:
    int fd_;
};

struct WriteResult {
    int code = 0; // 0 when every byte was written
    qint64 written = 0;
};

// Every byte from the start of the file, or the error that stopped it.
WriteResult WriteAll(int fd, const QByteArray& bytes) {
    WriteResult result;
    while (result.written < bytes.size()) {
        const size_t step =
            static_cast<size_t>(std::min<qint64>(bytes.size() - result.written, 1 << 30));
        const ssize_t got = ::pwrite(fd, bytes.constData() + result.written, step, result.written);
        if (got < 0 && errno == EINTR) continue;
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
int SyncError(int fd) {
    return ::fsync(fd) == 0 || errno == EINVAL ? 0 : errno;
}

// The file a save writes: through a link, the file it points to, so the link stays a link.
QString ResolvedTarget(const QString& path) {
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

void OpenFolder(Folder& folder, const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    folder.fd.Reset(::open(name.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.fd.valid() || errno != EACCES) return;
    folder.canSync = false;
    folder.fd.Reset(::open(name.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC));
}

// A new file of a short name of its own in the folder, whatever the length of the file's name.
int CreateTemporary(int folder, mode_t mode, QByteArray& name) {
    static constexpr char letters[] =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = QByteArrayLiteral(".ludwen-");
        for (int i = 0; i < 6; ++i)
            name += letters[QRandomGenerator::global()->bounded(int(sizeof letters - 1))];
        const int fd =
            ::openat(folder, name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

struct ReplaceResult {
    QString reason;       // empty on success
    bool giveWay = false; // the replace could not keep the file what it is; nothing was changed
};

// The new content in a temporary file that takes the old one's place once it is whole and on
// the disk. old is null for a new file. On any failure the temporary file is removed.
ReplaceResult Replace(Folder& folder, const QByteArray& name, const QByteArray& bytes,
                      const struct stat* old) {
    QByteArray tempName;
    // A new file gets the usual mode less the umask; a replacing one only its owner's until it
    // has the old one's owner and mode.
    Fd temp(CreateTemporary(folder.fd.get(), old ? 0600 : 0666, tempName));
    if (!temp.valid()) {
        const int code = errno;
        return {ReasonFor(code), old && (code == EACCES || code == EPERM)};
    }
    const auto discard = [&](int code, bool giveWay = false) {
        temp.Close();
        ::unlinkat(folder.fd.get(), tempName.constData(), 0);
        return ReplaceResult{ReasonFor(code), giveWay};
    };
    if (old) {
        // Set before anything is written. Another owner or a group that may not be set would
        // make the file someone else's: it is written in place instead.
        if (::fchown(temp.get(), old->st_uid, old->st_gid) != 0) return discard(errno, true);
        if (::fchmod(temp.get(), old->st_mode & 0777) != 0) return discard(errno);
    }
    if (const WriteResult write = WriteAll(temp.get(), bytes); write.code != 0)
        return discard(write.code);
    if (const int code = SyncError(temp.get())) return discard(code);
    if (const int code = temp.Close()) return discard(code);
    if (::renameat(folder.fd.get(), tempName.constData(), folder.fd.get(), name.constData()) != 0)
        return discard(errno);
    // The new name itself reaches the disk.
    if (folder.canSync)
        if (const int code = SyncError(folder.fd.get())) return {ReasonFor(code), false};
    return {};
}

// Over the old content, in the file itself, so that its links, owner and mode stay. Its new size
// is reserved first: a disk without room fails there, before a byte of the old content changes.
QString WriteInPlace(Folder& folder, const QByteArray& name, const QByteArray& bytes) {
    Fd file(
        ::openat(folder.fd.get(), name.constData(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (!file.valid()) return ReasonFor(errno);
    struct stat before {};
    if (::fstat(file.get(), &before) != 0) return ReasonFor(errno);
    if (!S_ISREG(before.st_mode))
        return QStringLiteral("It is a device or a pipe, not an ordinary file.");
    ::fcntl(file.get(), F_SETFL, ::fcntl(file.get(), F_GETFL) & ~O_NONBLOCK);

    const off_t size = static_cast<off_t>(bytes.size());
    if (size > 0) {
        if (const int code = ::posix_fallocate(file.get(), 0, size); code != 0) {
            // A reservation that stopped part way may have lengthened the file; cut back to its
            // old length, the old content is as it was.
            struct stat after {};
            if (::fstat(file.get(), &after) == 0 && after.st_size > before.st_size &&
                ::ftruncate(file.get(), before.st_size) != 0) {
                // Nothing more can be done; the old bytes themselves are untouched.
            }
            // Written without a reservation, a full disk would leave the file cut short.
            if (code == EOPNOTSUPP || code == EINVAL)
                return QStringLiteral(
                    "This disk cannot reserve room for the file, so it was not written.");
            return ReasonFor(code);
        }
    }
    const auto partly = [](int code) {
        return ReasonFor(code) + QStringLiteral("\nPart of the file was already written over.");
    };
    if (const WriteResult write = WriteAll(file.get(), bytes); write.code != 0)
        return write.written > 0 ? partly(write.code) : ReasonFor(write.code);
    if (::ftruncate(file.get(), size) != 0) return partly(errno);
    if (const int code = SyncError(file.get())) return partly(code);
    if (const int code = file.Close()) return partly(code);
    return QString();
}

} // namespace

QString WriteWholeFile(const QString& path, const QByteArray& bytes) {
    const auto failed = [&path](const QString& reason) {
        return QStringLiteral("Can't save file: %1\n%2").arg(path, reason);
    };
    const QFileInfo info(path);
    if (info.isDir()) return failed(QStringLiteral("It is a folder, not a file."));
    // Replacing a device or a pipe with a file would break whatever uses it.
    if (info.exists() && !info.isFile())
        return failed(QStringLiteral("It is a device or a pipe, not an ordinary file."));
    const QFileInfo folderInfo(info.absolutePath());
    if (!folderInfo.exists())
        return failed(QStringLiteral("The folder %1 does not exist.").arg(folderInfo.filePath()));
    if (!folderInfo.isDir())
        return failed(QStringLiteral("%1 is not a folder.").arg(folderInfo.filePath()));
    if (info.exists() && !info.isWritable())
        return failed(QStringLiteral("The file is read-only."));

    const QFileInfo target(ResolvedTarget(path));
    Folder folder;
    OpenFolder(folder, target.absolutePath());
    if (!folder.fd.valid()) return failed(ReasonFor(errno));
    const QByteArray name = QFile::encodeName(target.fileName());
    struct stat old {};
    const bool existed = ::fstatat(folder.fd.get(), name.constData(), &old, 0) == 0;
    if (!existed && errno != ENOENT) return failed(ReasonFor(errno));
    if (existed && !S_ISREG(old.st_mode))
        return failed(QStringLiteral("It is a device or a pipe, not an ordinary file."));

    // A file with other names would be split from them by a replace.
    if (!existed || old.st_nlink == 1) {
        const ReplaceResult replaced = Replace(folder, name, bytes, existed ? &old : nullptr);
        if (!replaced.giveWay)
            return replaced.reason.isEmpty() ? QString() : failed(replaced.reason);
    }
    const QString reason = WriteInPlace(folder, name, bytes);
    return reason.isEmpty() ? QString() : failed(reason);
}
