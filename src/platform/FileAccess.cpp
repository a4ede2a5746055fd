#include "platform/FileAccess.h"
#include "platform/RetryInterrupted.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

std::optional<qint64> fileLen(const QString& path) {
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists() || !info.isFile()) return std::nullopt;
    return info.size();
}

bool isFolder(const QString& path) {
    return !path.isEmpty() && QFileInfo(path).isDir();
}

namespace {

// Closes the file however the read ends.
struct OpenFd {
    int fd = -1;
    ~OpenFd() {
        if (fd >= 0) ::close(fd);
    }
};

QString description(int code) {
    return code == ENOENT ? QStringLiteral("No such file.") : qt_error_string(code);
}

} // namespace

FileReadResult readWholeFile(const QString& path, qint64 limit) {
    FileReadResult result;
    const QByteArray name = QFile::encodeName(path);
    struct stat st {};
    // A device is not even opened: opening one can have effects of its own.
    if (::stat(name.constData(), &st) != 0) {
        result.error = description(errno);
        return result;
    }
    if (!S_ISREG(st.st_mode)) {
        result.error = QStringLiteral("Not a file.");
        return result;
    }
    // Without waiting, in case a pipe has taken the name meanwhile: it is refused below.
    OpenFd file{retryInterrupted(
        [&] { return ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK); })};
    if (file.fd < 0) {
        result.error = description(errno);
        return result;
    }
    if (::fstat(file.fd, &st) != 0) {
        result.error = description(errno);
        return result;
    }
    if (!S_ISREG(st.st_mode)) {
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
