#pragma once

#include "shell/MenuItems.h"

#include <QList>

class frmMDI;

// The frame's own menu bar, on screen only while no document window exists.
struct FrameMenus : SharedMenus {
    QAction* mnuFileSpace = nullptr;
    QAction* mnuSeparator = nullptr;

    QList<QMenu*> bar() const { return {mnuFile, mnuOptions, mnuWindow}; }
};

// The bar with every item in its menu, each running the frame's handler of its name.
FrameMenus buildFrameMenus(frmMDI* frame);
