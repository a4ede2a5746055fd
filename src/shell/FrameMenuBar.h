#pragma once

#include "shell/SharedMenus.h"

#include <QList>

class QAction;
class QMenu;
class QWidget;

// The frame's own menu bar, on screen only while no document window exists.
struct FrameMenus : SharedMenus {
    QAction* mnuFileSpace = nullptr;
    QAction* mnuSeparator = nullptr;

    QList<QMenu*> bar() const { return {mnuFile, mnuOptions, mnuWindow}; }
};

FrameMenus buildFrameMenus(QWidget* owner);
