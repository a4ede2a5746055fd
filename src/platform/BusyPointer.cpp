#include "platform/BusyPointer.h"

#include <QApplication>
#include <QWidget>

void setBusyPointer(bool busy) {
    // One level only: "normal" always clears it, however often "busy" was asked for.
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
    if (busy) QApplication::setOverrideCursor(Qt::WaitCursor);
}

void setWindowPointer(QWidget* window, bool busy) {
    if (!window) return;
    if (busy)
        window->setCursor(Qt::WaitCursor);
    else
        window->unsetCursor();
}
