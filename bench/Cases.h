#pragma once

#include "BenchText.h"

#include <QString>
#include <QStringList>
#include <vector>

struct Editor;
struct FloorFrame;

// The groups of cases, each in a file of its own; every case runs only when its name holds the
// word given with --only.
bool wanted(const QString& name);
// Whether any of the cases of these names would run.
bool anyWanted(const QStringList& names);

// Open, search and save at 65,000 bytes, 1 MB, 10 MB, 50 MB and 64 MiB, and the open of 10 MB
// of mixed breaks.
void scalingCases(Editor& editor, FloorFrame& floor);
QString scalingSection();
struct ScalingSize {
    qsizetype bytes;
    const char* size;
    Breaks breaks;
    int runs;
    QString label() const; // "10 MB", "10 MB, mixed breaks"
    QByteArray document() const;
};
const std::vector<ScalingSize>& scalingSizes();
// The documents that once froze the editor: short lines, mixed breaks, long lines with and
// without break points, NUL bytes, keys at the read bound.
void stallCases(Editor& editor, FloorFrame& floor);
// Ctrl+S of 10 MB in the real window after a key, against a bare window's same durable write.
void windowSaveCase(Editor& editor, FloorFrame& floor);
// Ctrl+S of 10 MB in the program as installed, pressed through the X server, against a bare
// window's same durable write run the same way.
void outsideSaveCase();
// Window activation among many, and Tile and Cascade of 200.
void windowCases(Editor& editor, FloorFrame& floor);
// The journals of unsaved work: a key with one kept, what it writes in a minute, a recovery.
void journalCases(Editor& editor);
// Memory, each figure in a process of its own.
void memoryCases();
// The editor and other editors run from the outside, as a person runs them: start-up, the open
// of 10 MB to its last line painted, and the resident memory of that open, after a search and a
// save.
void peerCases();
// A child process's part of a memory case; the arguments after the program's name.
int memoryChild(const QStringList& args);
