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

// Replaces the file with bytes, whole or not at all. Normally the new content goes to a temporary
// file beside it that takes the old one's place only once it is complete and on the disk; the old
// file's permissions and owner stay. Where that replace would change what the file is (its folder
// is not writable, it has other names, its owner or group could not be kept), it is written in
// place instead, once its new size is reserved on the disk, so a full disk still fails before the
// old content is touched. Only regular files are written: a device or a pipe is refused. Empty on
// success, otherwise a message for the user that names the file and says what went wrong.
QString writeWholeFile(const QString& path, const QByteArray& bytes);
// The same for bytes held in parts, written one after another as one content.
QString writeWholeFile(const QString& path, std::span<const QByteArrayView> parts);
