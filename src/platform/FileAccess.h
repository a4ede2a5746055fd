#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// A file's size in bytes, or nothing when there is no such file or it cannot be examined.
std::optional<qint64> FileLen(const QString& path);

struct FileReadResult {
    bool opened = false; // false: the file could not be opened; error says why
    bool complete = false;
    QByteArray bytes;
    QString error;
};

// The whole content of a regular file, bytes as they are. Anything that is not a regular file
// (a folder, a device, a pipe) is refused rather than read, so nothing can hang or run away.
FileReadResult ReadWholeFile(const QString& path);

// Replaces the file with bytes, whole or not at all: the new content goes to a temporary file
// beside it that takes the old one's place only once it is complete and on the disk. The old
// file's permissions and, where allowed, its owner stay. Only regular files are replaced: a
// device or a pipe is refused. Empty on success, otherwise a message for the user that names the
// file and says what went wrong.
QString WriteWholeFile(const QString& path, const QByteArray& bytes);
