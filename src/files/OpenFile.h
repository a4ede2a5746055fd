#pragma once

#include <QString>
#include <QStringList>

// The largest file the Open command takes, in bytes.
constexpr qint64 maxOpenSize = 65000;

// The most LoadDocument reads from any file, in bytes: a file that reports no size or a false
// one cannot make the editor read without end.
constexpr qint64 maxLoadSize = qint64(64) * 1024 * 1024;

// The Open command: asks for a file, then opens it as openChosenFile does.
void RunOpenCommand();
// Opens a file the user has chosen: refuses one over the size limit, loads it into a window of
// its own, lists it among the recent files and tells the host that the Open command reached its
// end (which brings back the edit buttons). The current folder stays as it is.
void openChosenFile(const QString& path);
// Files dropped on the editor, named on its command line or handed over by another start, each
// opened as a chosen file in the order given. More than 20 are asked about once first (Yes opens
// them all, No and Cancel none). One that fails does not stop the rest; those that failed are
// told in one message at the end, a folder among them named for what it is.
void openDroppedFiles(const QStringList& paths);

// Reads a file whole into a new document window; reports its own failure. A file of more than
// maxLoadSize bytes opens nothing.
void LoadDocument(const QString& path);
