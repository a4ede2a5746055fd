#include "platform/FileAccess.h"
#include "platform/RetryInterrupted.h"
#include "platform/WriteSteps.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The file a save writes: through a link, the file it points to, so the link stays a link.
QString resolvedTarget(const QString& path) {
    const QFileInfo info(path);
    if (!info.isSymLink()) return path;
    if (info.exists()) return info.canonicalFilePath();
    return info.symLinkTarget(); // a link to a file not yet made: it is made where it points
}

// What becomes of the file a temporary one replaces.
struct Keep {
    const struct stat* old = nullptr; // null for a new file
    bool ownerRequired = true;        // else a file that cannot be the old one's is only ours
};

struct Outcome {
    QString reason;          // empty when the new content is in place
    int code = 0;            // the error of the call that failed
    bool giveWay = false;    // the replace could not keep the file what it is; nothing changed
    bool notDurable = false; // in place, but the disk failed to make it last
};

// The new content in a temporary file that takes the name once it is whole and on the disk. On
// any failure before that, nothing is left of it.
Outcome replace(Folder& folder, const QByteArray& name, const Content& content, const Keep& keep) {
    Temporary temp;
    // A new file gets the usual mode less the umask; a replacing one only its owner's until it
    // has the old one's owner and mode.
    if (const int code = openTemporary(folder, keep.old ? 0600 : 0666, temp))
        return {writeReason(code), code,
                keep.old && keep.ownerRequired && (code == EACCES || code == EPERM)};
    const auto discard = [&](int code, bool giveWay = false) {
        discardTemporary(folder, temp);
        return Outcome{writeReason(code), code, giveWay};
    };
    if (keep.old) {
        // Set before anything is written, and the owner before the mode, as a change of owner
        // may clear mode bits. Another owner or a group that may not be set would make the file
        // someone else's: it is written in place instead.
        const int owner = keepOwner(temp.fd.get(), keep.old->st_uid, keep.old->st_gid);
        if (owner != 0 && keep.ownerRequired) return discard(owner, true);
        if (owner == 0)
            if (const int code = keepMode(temp.fd.get(), keep.old->st_mode & 0777))
                return discard(code);
    }
    if (const WriteResult write = writeAll(temp.fd.get(), content); write.code != 0)
        return discard(write.code);
    if (const int code = syncError(temp.fd.get())) return discard(code);
    if (const int code = nameTemporary(folder, temp)) return discard(code);
    if (const int code = temp.fd.close()) return discard(code);
    if (const int code = renameIn(folder.fd.get(), temp.name, name)) return discard(code);
    // The new name itself reaches the disk; the content is in place already whatever it says.
    if (folder.canSync && syncError(folder.fd.get()) != 0) return {QString(), 0, false, true};
    return {};
}

constexpr char kCopySuffix[] = ".ludwen-copy";

// The copy's name: the file's own with the suffix, the name cut short (never inside a
// character) where both would not fit in a name.
QByteArray copyNameOf(const QByteArray& name) {
    qsizetype keep = std::min<qsizetype>(name.size(), NAME_MAX - qsizetype(sizeof kCopySuffix - 1));
    while (keep > 0 && keep < name.size() && (uchar(name[keep]) & 0xC0) == 0x80)
        --keep;
    return name.left(keep) + kCopySuffix;
}

// A whole copy of the new content, written and synced before a byte of the file changes, so
// that a save in place stopped part way leaves the new content whole somewhere.
struct Copy {
    Folder cache; // the folder in the cache that holds it, if it is there
    int folder = -1;
    QByteArray name;
    QString path;        // empty when there is none
    QString cacheRoot;   // for a copy in the cache: the folders made for it below this one
    QString cacheFolder; // are removed with it
};

// The folder for the copy of a file in folderPath, under the user's cache folder, at the file's
// own path, below a folder that only the user may enter.
bool makeCacheFolder(Copy& copy, const QString& folderPath) {
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (cache.isEmpty() || !QDir::isAbsolutePath(cache)) return false;
    const QString root = cache + QStringLiteral("/ludwen/copies");
    for (const QString& own : {cache, cache + QStringLiteral("/ludwen"), root}) {
        const QByteArray name = QFile::encodeName(own);
        if (::mkdir(name.constData(), 0700) != 0 && errno != EEXIST) return false;
    }
    copy.cacheRoot = root;
    copy.cacheFolder = root + QDir::cleanPath(folderPath);
    return QDir().mkpath(copy.cacheFolder);
}

void removeCopy(Copy& copy) {
    if (!copy.path.isEmpty()) removeIn(copy.folder, copy.name);
    copy.path.clear();
    // Its folders in the cache, as far as they are empty now.
    for (QString folder = copy.cacheFolder; folder.size() > copy.cacheRoot.size();
         folder = QFileInfo(folder).path())
        if (::rmdir(QFile::encodeName(folder).constData()) != 0) break;
}

// Empty, or why the save must not go on: the disk could not hold the copy beside the file, so it
// would not hold the file either, or it reported a fault. A folder that takes no new file has
// the copy in the user's cache; where neither can take one, the save goes on without it.
QString writeCopy(Copy& copy, Folder& folder, const QString& folderPath, const QByteArray& name,
                  const Content& content, const struct stat& file) {
    copy.name = copyNameOf(name);
    const Outcome beside = replace(folder, copy.name, content, {&file, false});
    if (beside.reason.isEmpty()) {
        copy.folder = folder.fd.get();
        copy.path = folderPath + u'/' + QFile::decodeName(copy.name);
        return QString();
    }
    if (beside.code != EACCES && beside.code != EPERM) return beside.reason;
    // The cache's folder says who may read the copy there: only the user.
    struct stat own = file;
    own.st_uid = ::geteuid();
    own.st_gid = ::getegid();
    own.st_mode = 0600;
    const bool reached =
        makeCacheFolder(copy, folderPath) && openFolder(copy.cache, copy.cacheFolder) == 0;
    if (reached) removeStrandedTemporaries(copy.cache);
    if (reached && replace(copy.cache, copy.name, content, {&own, false}).reason.isEmpty()) {
        copy.folder = copy.cache.fd.get();
        copy.path = copy.cacheFolder + u'/' + QFile::decodeName(copy.name);
        return QString();
    }
    removeCopy(copy);
    copy.cacheFolder.clear();
    return QString();
}

// Over the old content, in the file itself, so that its links, owner and mode stay. A whole copy
// is made first; then the new size is reserved, so that a disk without room fails before a byte
// of the old content changes.
Outcome writeInPlace(Folder& folder, const QString& folderPath, const QByteArray& name,
                     const Content& content) {
    Fd file(retryInterrupted([&] {
        return ::openat(folder.fd.get(), name.constData(),
                        O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    }));
    if (!file.valid()) return {writeReason(errno)};
    struct stat before {};
    if (::fstat(file.get(), &before) != 0) return {writeReason(errno)};
    if (!S_ISREG(before.st_mode))
        return {QStringLiteral("It is a device or a pipe, not an ordinary file.")};
    ::fcntl(file.get(), F_SETFL, ::fcntl(file.get(), F_GETFL) & ~O_NONBLOCK);

    Copy copy;
    if (const QString failure = writeCopy(copy, folder, folderPath, name, content, before);
        !failure.isEmpty())
        return {failure};
    // Nothing of the new content is in the file: its old length and bytes are all it has.
    const auto untouched = [&](int code) {
        truncateTo(file.get(), before.st_size);
        removeCopy(copy);
        return Outcome{writeReason(code), code};
    };
    const auto partly = [&](int code) {
        QString reason = writeReason(code) + QStringLiteral("\nPart of the file was already "
                                                            "written over");
        reason += copy.path.isEmpty()
                      ? QStringLiteral(".")
                      : QStringLiteral("; the whole new text is in %1.").arg(copy.path);
        return Outcome{reason, code};
    };

    const off_t size = static_cast<off_t>(content.size);
    if (size > 0)
        if (const int code = reserve(file.get(), size); code != 0) {
            // Written without a reservation, a full disk would leave the file cut short.
            if (code == EOPNOTSUPP || code == EINVAL) {
                truncateTo(file.get(), before.st_size);
                removeCopy(copy);
                return {QStringLiteral(
                    "This disk cannot reserve room for the file, so it was not written.")};
            }
            return untouched(code);
        }
    if (const WriteResult write = writeAll(file.get(), content); write.code != 0)
        return write.written > 0 ? partly(write.code) : untouched(write.code);
    if (const int code = truncateTo(file.get(), size)) return partly(code);
    if (const int code = syncError(file.get())) return partly(code);
    if (const int code = file.close()) return partly(code);
    removeCopy(copy);
    return {};
}

// 0, or the error that says this process may not write the existing file.
int writeAccessError(const QByteArray& name) {
    return retryInterrupted(
               [&] { return ::faccessat(AT_FDCWD, name.constData(), W_OK, AT_EACCESS); }) == 0
               ? 0
               : errno;
}

// Why the name, as it is now, cannot be saved to; empty when it can, or when it cannot be
// examined (no such file, or a folder on its way that is missing or not one): opening its folder
// then says why.
QString nameReason(const QByteArray& named) {
    struct stat st {};
    if (retryInterrupted([&] { return ::stat(named.constData(), &st); }) != 0) return QString();
    if (S_ISDIR(st.st_mode)) return QStringLiteral("It is a folder, not a file.");
    // Replacing a device or a pipe with a file would break whatever uses it.
    if (!S_ISREG(st.st_mode))
        return QStringLiteral("It is a device or a pipe, not an ordinary file.");
    // A file its owner made read-only is not replaced behind their back.
    if (const int code = writeAccessError(named))
        return code == EACCES ? QStringLiteral("The file is read-only.") : writeReason(code);
    return QString();
}

FileWriteResult failedSave(const QString& path, const QString& reason) {
    return FileWriteResult{false, QStringLiteral("Can't save file: %1\n%2").arg(path, reason)};
}

FileWriteResult saveResult(const QString& path, const Outcome& done) {
    if (!done.reason.isEmpty()) return failedSave(path, done.reason);
    if (!done.notDurable) return FileWriteResult{true, QString()};
    return FileWriteResult{true,
                           QStringLiteral("The file %1 was written, but the disk reported a fault "
                                          "while making it last: after a power cut it may not "
                                          "hold the new text.")
                               .arg(path)};
}

} // namespace

FileWriteResult writeWholeFile(const QString& path, const QByteArray& bytes) {
    const QByteArrayView whole(bytes);
    return writeWholeFile(path, std::span(&whole, 1));
}

FileWriteResult writeWholeFile(const QString& path, std::span<const QByteArrayView> parts) {
    Content content{parts};
    for (const QByteArrayView part : parts)
        content.size += part.size();
    if (const QString reason = nameReason(QFile::encodeName(path)); !reason.isEmpty())
        return failedSave(path, reason);

    const QFileInfo target(resolvedTarget(path));
    Folder folder;
    if (const int code = openFolder(folder, target.absolutePath()))
        return failedSave(path, folderReason(target.absolutePath(), code));
    removeStrandedTemporaries(folder);
    const QByteArray name = QFile::encodeName(target.fileName());
    struct stat old {};
    const int missing = statAt(folder.fd.get(), name, old);
    if (missing != 0 && missing != ENOENT) return failedSave(path, writeReason(missing));
    const bool existed = missing == 0;
    if (existed && !S_ISREG(old.st_mode))
        return failedSave(path, QStringLiteral("It is a device or a pipe, not an ordinary file."));

    // A file with other names would be split from them by a replace.
    if (!existed || old.st_nlink == 1) {
        const Outcome replaced = replace(folder, name, content, {existed ? &old : nullptr});
        if (!replaced.giveWay) return saveResult(path, replaced);
    }
    return saveResult(path, writeInPlace(folder, target.absolutePath(), name, content));
}
