#pragma once

#include "shell/SharedMenus.h"

#include <QAction>
#include <QMenu>
#include <QObject>

// Connects the shared items to the window's handlers of the same names. Each window calls it
// once for its own bar: what a handler means (the frame's Exit ends at once, a document's closes
// the frame with its prompts) stays the window's.
template <typename Window> void connectSharedMenus(const SharedMenus& m, Window* window) {
    QObject::connect(m.mnuFNew, &QAction::triggered, window, &Window::mnuFNew_Click);
    QObject::connect(m.mnuFOpen, &QAction::triggered, window, &Window::mnuFOpen_Click);
    QObject::connect(m.mnuFExit, &QAction::triggered, window, &Window::mnuFExit_Click);
    for (int i = 1; i <= 4; ++i)
        QObject::connect(m.mnuRecentFile[i], &QAction::triggered, window,
                         [window, i] { window->mnuRecentFile_Click(i); });
    QObject::connect(m.mnuOptions, &QMenu::aboutToShow, window, &Window::mnuOptions_Click);
    QObject::connect(m.mnuOToolbar, &QAction::triggered, window, &Window::mnuOToolbar_Click);
    QObject::connect(m.mnuAbout, &QAction::triggered, window, &Window::mnuAbout_Click);
}
