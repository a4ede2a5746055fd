#pragma once

#include <QIcon>

// The program's icon: the ICO's 32 and 16 pixel pictures, and the launcher's larger ones for
// where the window system shows a window's icon bigger (a task switcher, a dock).
QIcon programIcon();
