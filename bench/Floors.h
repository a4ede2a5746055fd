#pragma once

#include <QByteArray>
#include <QString>
#include <cstddef>

// The floors of the search and the save: the same work done the plainest fast way.

// The first place of pattern in bytes, by memmem; -1 for none.
std::ptrdiff_t findForward(const QByteArray& bytes, const QByteArray& pattern);
// The last place of pattern in bytes, found from the end by memrchr on its last byte, then
// compared; -1 for none.
std::ptrdiff_t findBackward(const QByteArray& bytes, const QByteArray& pattern);

// The bytes written as durably as the editor's save: QSaveFile into a new file in the same folder,
// fsync of it, its rename over the old name (QSaveFile::commit), then fsync of the folder so that
// the new name is on the disk too. Qt's commit only runs fdatasync, so the fsync is made here.
bool writeDurably(const QString& path, const QByteArray& bytes);
// The bytes written over the file in place with QFile, cut to their length, then fsync: what a
// save in place does, without its copy.
bool writeInPlaceDurably(const QString& path, const QByteArray& bytes);
// The bytes written over the file in place with QFile, nothing synced.
bool writePlainly(const QString& path, const QByteArray& bytes);
// The file's data on the disk (fsync), for a floor that wrote without syncing: untimed, so that
// the next run, of either side, does not pay for it.
bool syncToDisk(const QString& path);
