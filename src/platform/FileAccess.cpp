#include "platform/FileAccess.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

std::optional<qint64> FileLen(const QString& path) {
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists() || !info.isFile()) return std::nullopt;
    return info.size();
}

namespace {

// Closes the file however the read ends.
struct OpenFd {
    int fd = -1;
    ~OpenFd() {
        if (fd >= 0) ::close(fd);
    }
};

QString Description(int code) {
    return code == ENOENT ? QStringLiteral("No such file.") : qt_error_string(code);
}

} // namespace

FileReadResult ReadWholeFile(const QString& path, qint64 limit) {
    FileReadResult result;
    const QByteArray name = QFile::encodeName(path);
    struct stat st {};
    // A device is not even opened: opening one can have effects of its own.
    if (::stat(name.constData(), &st) != 0) {
        result.error = Description(errno);
        return result;
    }
    if (!S_ISREG(st.st_mode)) {
        result.error = QStringLiteral("Not a file.");
        return result;
    }
    // Without waiting, in case a pipe has taken the name meanwhile: it is refused below.
    OpenFd file{::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK)};
    if (file.fd < 0) {
        result.error = Description(errno);
        return result;
    }
    if (::fstat(file.fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        result.error = QStringLiteral("Not a file.");
        return result;
    }
    ::fcntl(file.fd, F_SETFL, ::fcntl(file.fd, F_GETFL) & ~O_NONBLOCK);
    result.opened = true;

    // Whole steps of a round size, which every file takes (some under /proc refuse other
    // sizes), until more than the limit has come: one byte past it tells a file of exactly the
    // limit from a larger one.
    constexpr qint64 step = 1 << 20;
    QByteArray bytes;
    bytes.reserve(
        static_cast<qsizetype>(std::clamp<qint64>(st.st_size + step, step, limit + step)));
    while (bytes.size() <= limit) {
        const qsizetype had = bytes.size();
        bytes.resize(had + step);
        const ssize_t got = ::read(file.fd, bytes.data() + had, static_cast<size_t>(step));
        const int code = errno;
        bytes.resize(had + std::max<ssize_t>(got, 0));
        if (got < 0 && code == EINTR) continue;
        if (got < 0) {
            result.error = qt_error_string(code);
            return result;
        }
        if (got == 0) break;
    }
    if (bytes.size() > limit) {
        result.tooLarge = true;
        result.error = QStringLiteral("The file is too large to open.");
        return result;
    }
    result.complete = true;
    result.bytes = std::move(bytes);
    return result;
}

namespace {

bool IsError(const QString& description, int code) {
    return description == qt_error_string(code);
}

// Why a write failed, in the editor's words where the cause is a common one.
QString ReasonFor(const QString& description) {
    if (IsError(description, ENOSPC) || IsError(description, EFBIG) || IsError(description, EDQUOT))
        return QStringLiteral("There is not enough room on the disk.");
    if (IsError(description, EACCES) || IsError(description, EPERM))
        return QStringLiteral("You have no permission to write there.");
    if (IsError(description, EROFS)) return QStringLiteral("The disk can be read but not written.");
    return description.endsWith(u'.') ? description : description + u'.';
}

// The new file takes the old one's owner and group where the system allows, and its mode. Set
// before anything is written.
void KeepOwnerAndMode(int fd, const struct stat& old) {
    mode_t mode = old.st_mode & 0777; // no set-user or set-group bit on a file with a new owner
    if (fchown(fd, old.st_uid, old.st_gid) != 0 && fchown(fd, uid_t(-1), old.st_gid) != 0) {
        // Not allowed to keep the group: the group the file gets instead may read and write only
        // what everybody may, so the file is open to no one it was closed to.
        mode = (mode & 0707) | ((mode & 07) << 3);
    }
    if (fchmod(fd, mode) != 0) {
        // The temporary file keeps its own mode, which lets only the user in.
    }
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
    const QFileInfo folder(info.absolutePath());
    if (!folder.exists())
        return failed(QStringLiteral("The folder %1 does not exist.").arg(folder.filePath()));
    if (!folder.isDir())
        return failed(QStringLiteral("%1 is not a folder.").arg(folder.filePath()));
    if (info.exists() && !info.isWritable())
        return failed(QStringLiteral("The file is read-only."));

    struct stat old {};
    const bool existed = ::stat(QFile::encodeName(path).constData(), &old) == 0;

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return failed(ReasonFor(file.errorString()));
    if (existed) KeepOwnerAndMode(file.handle(), old);
    // QSaveFile's commit overlooks a failure of its last flush and a short write (a full disk, a
    // file-size limit), and would put a cut-off file in the old one's place; so every byte is
    // checked onto the disk here first.
    errno = 0;
    const bool written = file.write(bytes) == bytes.size() && file.flush();
    if (!written) {
        // A short write sets no error of Qt's own; the system's code says why, and without one
        // the usual cause of a short write is a disk that is full.
        const int code = errno;
        const QString reason = code != 0 ? ReasonFor(qt_error_string(code))
                                         : QStringLiteral("There is not enough room on the disk.");
        file.cancelWriting();
        return failed(reason);
    }
    if (::fsync(file.handle()) != 0 && errno != EINVAL) {
        const QString reason = ReasonFor(qt_error_string(errno));
        file.cancelWriting();
        return failed(reason);
    }
    if (!file.commit()) return failed(ReasonFor(file.errorString()));
    return QString();
}
