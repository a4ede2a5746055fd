#pragma once

#include <QString>

// The largest file the Open command takes, in bytes.
constexpr qint64 MaxOpenSize = 65000;

// The Open command: asks for a file, refuses one over the size limit, loads it and lists it.
void RunOpenCommand();

// Reads a file whole into a new document window; reports its own failure.
void LoadDocument(const QString& path);
