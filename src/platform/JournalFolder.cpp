/*
 * Keeps one locked folder for each running editor and finds the folders that dead editors left
 * behind. Opening builds the folder under a hidden name, locks it and renames it; journals are
 * then written whole through a temporary file or extended in place, with a sync before success is
 * reported. The lock file ties the two sides together: takeLeftFolders claims a folder only by
 * getting the lock that JournalFolder holds while it is open. Failures travel as errno values,
 * with 0 for success.
 */
#include "platform/JournalFolder.h"

#include "platform/RetryInterrupted.h"
#include "platform/UserFolders.h"

#include <QDir>
#include <QFile>
#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

constexpr char kLockName[] = "lock";
constexpr char kEditorPrefix[] = "editor-";

int syncFolderAt(const QString& path);

// Each missing folder of the path made the user's alone, as the XDG rules ask of the state folder,
// and its name made to last in the folder above.
int makeFolders(const QString& path) {
    // The path is rebuilt from the root: "/home/u/.local" tries "/home", "/home/u" and
    // "/home/u/.local" in turn.
    const QStringList names = QDir::cleanPath(path).split(u'/', Qt::SkipEmptyParts);
    QString at;
    for (const QString& name : names) {
        const QString above = at.isEmpty() ? QStringLiteral("/") : at;
        at += u'/' + name;
        const QByteArray encoded = QFile::encodeName(at);
        // EEXIST counts as done, so a later start, or another editor making the same folder at
        // this moment, is no error. A failed sync of the folder above is not reported.
        if (::mkdir(encoded.constData(), 0700) == 0)
            syncFolderAt(above);
        else if (errno != EEXIST)
            return errno;
    }
    return 0;
}

// An exclusive lock, or EWOULDBLOCK where an editor holds it.
int lockFile(int fd) {
    // flock belongs to the open file, not the process: a second open of the same lock file is
    // refused even inside the editor that holds it.
    return codeOf(retryInterrupted([fd] { return ::flock(fd, LOCK_EX | LOCK_NB); }));
}

int syncFolder(Folder& folder) {
    // A folder that cannot be synced counts as synced, so it does not make every write fail.
    return folder.canSync ? syncError(folder.fd.get()) : 0;
}

int syncFolderAt(const QString& path) {
    Folder folder;
    return openFolder(folder, path) == 0 ? syncFolder(folder) : 0;
}

// The names in a folder, sorted, without "." and "..".
QList<QByteArray> namesIn(int folderFd) {
    QList<QByteArray> names;
    // Opening "." again gives the listing its own read position and a descriptor that closedir may
    // close, while folderFd stays usable.
    const int fd = retryInterrupted(
        [&] { return ::openat(folderFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
    // A folder that cannot be listed looks the same as an empty one to the callers.
    if (fd < 0) return names;
    DIR* dir = ::fdopendir(fd);
    // fdopendir takes over the descriptor only when it succeeds.
    if (!dir) {
        ::close(fd);
        return names;
    }
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (name != "." && name != "..") names << name;
    }
    ::closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

// Everything in an editor's folder, the lock last, then the folder: until the folder is gone, no
// other editor takes it for a dead one's.
void removeFolderAt(const QString& path) {
    Folder folder;
    if (openFolder(folder, path) == 0) {
        // The names are all collected before the first removal, so deleting does not disturb a
        // running readdir.
        for (const QByteArray& name : namesIn(folder.fd.get()))
            if (name != kLockName) removeIn(folder.fd.get(), name);
        removeIn(folder.fd.get(), kLockName);
    }
    const QByteArray encoded = QFile::encodeName(path);
    ::rmdir(encoded.constData());
}

} // namespace

QString userStateFolder() {
    return userBaseFolder("XDG_STATE_HOME", ".local/state");
}

QString journalsFolderIn(const QString& stateFolder) {
    return stateFolder + QStringLiteral("/ludwen");
}

std::optional<FileStamp> fileStamp(const QString& path) {
    struct stat st {};
    const QByteArray encoded = QFile::encodeName(path);
    if (::stat(encoded.constData(), &st) != 0) return std::nullopt;
    // The seconds are widened before multiplying: 2 s and 5 ns become 2000000005.
    return FileStamp{qint64(st.st_size),
                     qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec,
                     quint64(st.st_ino), quint64(st.st_dev)};
}

int JournalFolder::open(const QString& stateFolder) {
    const QString parent = journalsFolderIn(stateFolder);
    if (const int code = makeFolders(parent)) return code;
    // The ".new-" start keeps the folder out of takeLeftFolders, which looks for the editor
    // prefix. mkdtemp fills in the X's in place, so pattern holds the real path afterwards.
    QByteArray pattern = QFile::encodeName(parent) + "/.new-XXXXXX";
    if (!::mkdtemp(pattern.data())) return errno;
    const QString made = QFile::decodeName(pattern);
    int code = openFolder(folder_, made);
    if (code == 0) {
        lock_.reset(retryInterrupted([&] {
            return ::openat(folder_.fd.get(), kLockName, O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        }));
        code = lock_.valid() ? lockFile(lock_.get()) : errno;
    }
    // The six random characters are carried over: ".new-a1B2c3" becomes "editor-a1B2c3".
    const QString named = parent + u'/' + QLatin1String(kEditorPrefix) + made.right(6);
    // The open descriptors and the lock follow the folder through the rename, so it is never
    // visible under its editor name unlocked.
    if (code == 0)
        code = codeOf(::rename(pattern.constData(), QFile::encodeName(named).constData()));
    if (code != 0) {
        folder_.fd.close();
        lock_.close();
        removeFolderAt(made);
        return code;
    }
    // Set only on success; after a failure isOpen() is false and the path stays empty.
    path_ = named;
    // The new name is in the parent; a power cut must not lose it while journals are in it.
    syncFolderAt(parent);
    return 0;
}

// Until the rename succeeds, the old file, file and size are all left as they were.
int JournalFolder::writeFresh(const QByteArray& name, std::span<const QByteArrayView> parts,
                              Fd& file, qint64& size) {
    Temporary temp;
    if (const int code = openTemporary(folder_, 0600, temp)) return code;
    qint64 total = 0;
    for (const QByteArrayView part : parts)
        total += part.size();
    const WriteResult written = writeAll(temp.fd.get(), Content{parts, total});
    int code = written.code;
    // The content must reach the disk before the rename, or a power cut could leave the name on an
    // incomplete file.
    if (code == 0) code = syncError(temp.fd.get());
    if (code == 0) code = nameTemporary(folder_, temp);
    if (code == 0) code = renameIn(folder_.fd.get(), temp.name, name);
    if (code != 0) {
        discardTemporary(folder_, temp);
        return code;
    }
    // The rename used up the temporary name; nothing is left under it to discard.
    temp.name.clear();
    // The duplicate refers to the same open file and does not depend on temp's own descriptor.
    file.reset(::dup(temp.fd.get()));
    size = total;
    // An error from here comes after the rename: the new file already stands in place of the old
    // one.
    return syncFolder(folder_);
}

int JournalFolder::appendSynced(int file, qint64& size, std::span<const QByteArrayView> parts) {
    qint64 total = 0;
    for (const QByteArrayView part : parts)
        total += part.size();
    const WriteResult written = writeAll(file, Content{parts, total}, size);
    // Counted before the error is looked at: with size 100 and 8 bytes to add, a write that stops
    // after 6 leaves size at 106 and returns the error.
    size += written.written;
    if (written.code) return written.code;
    int code = dataSyncError(file);
    // A file whose name has gone (its folder removed while the editor ran) takes every write and
    // keeps none of it for the next start.
    struct stat st {};
    // The link count is asked only after a good sync, so an earlier error is not replaced by
    // ENOENT.
    if (code == 0 && ::fstat(file, &st) == 0 && st.st_nlink == 0) code = ENOENT;
    return code;
}

// Asks the open descriptor, not the path, so a folder that was merely renamed does not count as
// gone.
bool JournalFolder::gone() const {
    struct stat st {};
    return isOpen() && ::fstat(folder_.fd.get(), &st) == 0 && st.st_nlink == 0;
}

// Deletes nothing on disk; closing the descriptor is what makes isOpen() false.
void JournalFolder::forget() {
    folder_.fd.close();
    lock_.close();
    path_.clear();
}

// Needs an open folder. Only the removal's own error is returned, not that of the sync after it.
int JournalFolder::remove(const QByteArray& name) {
    const int code = removeIn(folder_.fd.get(), name);
    if (code == 0) syncFolder(folder_);
    return code;
}

void JournalFolder::removeWhole() {
    if (!isOpen()) return;
    // The lock descriptor stays open until the files are gone, so no starting editor can claim the
    // folder halfway through.
    removeFolderAt(path_);
    folder_.fd.close();
    lock_.close();
    path_.clear();
}

std::vector<std::unique_ptr<LeftFolder>> takeLeftFolders(const QString& stateFolder) {
    std::vector<std::unique_ptr<LeftFolder>> left;
    if (stateFolder.isEmpty()) return left;
    const QString parent = journalsFolderIn(stateFolder);
    Folder journals;
    if (openFolder(journals, parent) != 0) return left;
    for (const QByteArray& name : namesIn(journals.fd.get())) {
        if (!name.startsWith(kEditorPrefix)) continue;
        auto folder = std::make_unique<LeftFolder>();
        folder->path = parent + u'/' + QFile::decodeName(name);
        const QByteArray lockPath = QFile::encodeName(folder->path) + '/' + kLockName;
        // Without O_CREAT a missing lock file stays missing, and O_NOFOLLOW refuses a symbolic
        // link in its place.
        folder->lock.reset(retryInterrupted(
            [&] { return ::open(lockPath.constData(), O_RDWR | O_CLOEXEC | O_NOFOLLOW); }));
        // A folder with no lock file was never given its name by an editor of this kind.
        if (!folder->lock.valid() || lockFile(folder->lock.get()) != 0) continue;
        Folder inside;
        // Skipping here destroys the LeftFolder and so gives up the lock just taken.
        if (openFolder(inside, folder->path) != 0) continue;
        for (const QByteArray& file : namesIn(inside.fd.get()))
            if (file.endsWith(kJournalSuffix) && !file.startsWith('.'))
                folder->journals << folder->path + u'/' + QFile::decodeName(file);
        // A folder without journals is handed over as well, so the caller can still remove it. The
        // lock moves along and is held for as long as the entry lives.
        left.push_back(std::move(folder));
    }
    return left;
}

// The lock is released after the removal, and the journal list is emptied because its paths no
// longer lead anywhere.
void removeLeftFolder(LeftFolder& left) {
    removeFolderAt(left.path);
    left.lock.close();
    left.journals.clear();
}
