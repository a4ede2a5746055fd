#pragma once

#include <QList>
#include <array>

class QAction;
class QMenu;
class QWidget;

// The frame's own menu bar, on screen only while no document window exists.
struct FrameMenus {
    QMenu* mnuFile = nullptr;
    QAction* mnuFNew = nullptr;
    QAction* mnuFOpen = nullptr;
    QAction* mnuFileSpace = nullptr;
    QAction* mnuFExit = nullptr;
    QAction* mnuSeparator = nullptr;
    std::array<QAction*, 5> mnuRecentFile{};

    QMenu* mnuOptions = nullptr;
    QAction* mnuOToolbar = nullptr;

    QMenu* mnuWindow = nullptr;
    QAction* mnuAbout = nullptr;

    QList<QMenu*> Bar() const { return {mnuFile, mnuOptions, mnuWindow}; }
};

FrameMenus BuildFrameMenus(QWidget* owner);
