#pragma once

#include <QString>

// The largest file the Open command takes, in bytes.
constexpr qint64 maxOpenSize = 65000;

// The most LoadDocument reads from any file, in bytes: a file that reports no size or a false
// one cannot make the editor read without end.
constexpr qint64 maxLoadSize = qint64(64) * 1024 * 1024;

// The Open command: asks for a file, refuses one over the size limit, loads it and lists it.
void RunOpenCommand();

// Reads a file whole into a new document window; reports its own failure. A file of more than
// maxLoadSize bytes opens nothing.
void LoadDocument(const QString& path);
