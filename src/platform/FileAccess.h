#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <optional>
#include <span>

// A file's size in bytes, or nothing when there is no such file or it cannot be examined.
std::optional<qint64> fileLen(const QString& path);
// True when the path names a folder (or a link to one).
bool isFolder(const QString& path);

struct FileReadResult {
    bool opened = false; // false: the file could not be opened; error says why
    bool complete = false;
    bool tooLarge = false; // more than the limit was there to read; bytes is empty
    QByteArray bytes;
    QString error;
};

// The whole content of a regular file, bytes as they are, but never more than limit bytes: the
// size a file reports is not trusted (files under /proc say 0 and never end, and a file can be
// replaced after its size was taken). Anything that is not a regular file (a folder, a device, a
// pipe) is refused rather than read, so nothing can hang or run away.
FileReadResult readWholeFile(const QString& path, qint64 limit);

struct FileWriteResult {
    bool written = false; // the new content is in the file
    // For the user, naming the file: why the save failed, or, when written, what went wrong
    // after the new content was in place.
    QString message;
};

// Replaces the file with bytes, whole or not at all. Normally the new content goes to a temporary
// file beside it (one of no name where the file system has them) that takes the old one's place
// only once it is complete and on the disk; the old file's permissions and owner stay. Where that
// replace would change what the file is (its folder is not writable, it has other names, its
// owner or group could not be kept), it is written in place instead: a whole copy of the new
// content is written and synced first, beside the file as NAME.ludwen-copy (in the user's cache
// folder when the file's folder takes no new file), and removed once the file is whole; then the
// new size is reserved on the disk, so a full disk still fails before the old content is
// touched. A failure before any byte of the file was written leaves its old length and bytes;
// one after names the copy. Only regular files are written: a device or a pipe is refused.
FileWriteResult writeWholeFile(const QString& path, const QByteArray& bytes);
// The same for bytes held in parts, written one after another as one content.
FileWriteResult writeWholeFile(const QString& path, std::span<const QByteArrayView> parts);
