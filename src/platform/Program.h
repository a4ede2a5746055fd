#pragma once

#include <QString>
#include <functional>

// "Ludwen": the title of every message box that names no other.
QString appTitle();

// The folder that holds the program's own executable.
QString programDirectory();

// The folder start-up makes current: the program's own, as for a copy kept with its files (a
// build tree, a folder of the user's); the user's home where the program is installed for the
// whole system (under /usr or /opt) or lies in a folder the user cannot write to, so that the
// first Open and Save do not start among the system's programs.
QString startFolder();
QString startFolderFor(const QString& programFolder);

// Ends the program at once: no window is asked, nothing is saved. What was already written to
// files and to the settings store stays.
void endAtOnce();

// Tests see the termination here instead of losing the process; nullptr restores the real one.
void setEndAtOnceHook(std::function<void()> hook);
