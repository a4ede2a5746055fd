#include "platform/DialogOwner.h"

#include <QApplication>
#include <QMainWindow>
#include <QWidget>

namespace {

bool isShownDialog(const QWidget* window) {
    return window && window->isVisible() && window->windowType() == Qt::Dialog;
}

} // namespace

QWidget* dialogOwner() {
    if (QWidget* modal = QApplication::activeModalWidget(); isShownDialog(modal)) return modal;
    if (QWidget* active = QApplication::activeWindow(); isShownDialog(active)) return active;
    // The frame is the program's one main window. A hidden one would make the box transient for
    // a window nobody sees, so the box then stands alone.
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* main = qobject_cast<QMainWindow*>(widget); main && main->isVisible()) return main;
    return nullptr;
}
