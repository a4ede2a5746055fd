#pragma once

#include <QString>

// One of the user's base folders as the XDG rules have them: the variable's value when it is an
// absolute path (a relative one is to be ignored), else the folder under an absolute HOME; empty
// when neither is. Qt would take a relative value from the current folder, and with no HOME write
// under "/".
QString userBaseFolder(const char* variable, const char* underHome);
