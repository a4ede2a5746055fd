#pragma once

class QWidget;

// The hourglass over the whole program while busy is true; the normal pointer when false.
void SetBusyPointer(bool busy);
// The same over one window only.
void SetWindowPointer(QWidget* window, bool busy);
