#pragma once

#include <QString>
#include <functional>

// "Ludwen": the title of every message box that names no other.
QString AppTitle();

// The folder that holds the program's own executable.
QString ProgramDirectory();

// Ends the program at once: no window is asked, nothing is saved. What was already written to
// files and to the settings store stays.
void EndAtOnce();

// Tests see the termination here instead of losing the process; nullptr restores the real one.
void SetEndAtOnceHook(std::function<void()> hook);
