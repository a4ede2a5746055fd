#pragma once

#include <QString>
#include <functional>

// "Ludwen": the title of every message box that names no other.
QString appTitle();

// The folder that holds the program's own executable.
QString programDirectory();

// Ends the program at once: no window is asked, nothing is saved. What was already written to
// files and to the settings store stays.
void endAtOnce();

// Tests see the termination here instead of losing the process; nullptr restores the real one.
void setEndAtOnceHook(std::function<void()> hook);
