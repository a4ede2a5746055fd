#pragma once

class QWidget;

// The hourglass over the whole program while busy is true; the normal pointer when false.
void setBusyPointer(bool busy);
// The same over one window only.
void setWindowPointer(QWidget* window, bool busy);
