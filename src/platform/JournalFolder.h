#pragma once

#include "platform/WriteSteps.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <span>
#include <vector>

// Where the journals of unsaved documents are kept: the user's state folder (an absolute
// XDG_STATE_HOME, else ~/.local/state), in ludwen/, one folder for each running editor, which
// holds a lock on it (flock, so that it goes with the process however that ends) for as long as it
// keeps journals there. A folder whose lock can be taken belongs to an editor that is gone.
// Folders are the user's alone (0700), files too (0600).

// Empty when neither XDG_STATE_HOME nor HOME is an absolute path.
QString userStateFolder();
// <state>/ludwen, where every editor's folder lies.
QString journalsFolderIn(const QString& stateFolder);

// What tells a file from the file it was: its size, when it was last written, and which file.
struct FileStamp {
    qint64 size = 0;
    qint64 modified = 0; // nanoseconds
    quint64 inode = 0;
    quint64 device = 0;
    bool operator==(const FileStamp&) const = default;
};
// Nothing when there is no such file.
std::optional<FileStamp> fileStamp(const QString& path);

// This editor's own folder. Every call gives 0 or the error it failed with.
class JournalFolder {
  public:
    JournalFolder() = default;
    JournalFolder(const JournalFolder&) = delete;
    JournalFolder& operator=(const JournalFolder&) = delete;

    // Makes the folder under stateFolder, locked. A folder is made with a name no other editor
    // looks at, locked, and only then given its own: an editor starting meanwhile never takes it
    // for one that is gone.
    int open(const QString& stateFolder);
    bool isOpen() const { return folder_.fd.valid(); }
    QString path() const { return path_; }

    // Writes a file of that name whole and synced, in place of the one there, through a file of
    // no name (or a hidden one) that only takes the name once complete: a kill leaves the old one
    // or the new one. The new file stays open in file, for appends; size is its length.
    int writeFresh(const QByteArray& name, std::span<const QByteArrayView> parts, Fd& file,
                   qint64& size);
    // Adds the parts at the end of the file and syncs them; size grows by what was written. A file
    // that no longer has a name fails with ENOENT.
    static int appendSynced(int file, qint64& size, std::span<const QByteArrayView> parts);
    int remove(const QByteArray& name);
    // Removes every file in the folder, its lock, and the folder; closes it.
    void removeWhole();
    // Whether the folder was removed (by someone else) while it was open.
    bool gone() const;
    // Lets go of a folder that has gone, so that the next write makes a new one.
    void forget();

  private:
    Folder folder_;
    Fd lock_;
    QString path_;
};

// The folder of an editor that is gone, locked while it is held here, so that a second editor
// starting at the same time does not offer it again.
struct LeftFolder {
    QString path;
    Fd lock;
    QStringList journals; // full paths, in name order
};
// Every such folder under stateFolder, in name order; folders of running editors are left out.
std::vector<std::unique_ptr<LeftFolder>> takeLeftFolders(const QString& stateFolder);
// Removes its journals, its lock and the folder itself.
void removeLeftFolder(LeftFolder& left);
// The ending of a journal's file name.
inline constexpr char kJournalSuffix[] = ".journal";
