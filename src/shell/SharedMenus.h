#pragma once

#include <QString>
#include <array>
#include <functional>

class QAction;
class QMenu;
class QWidget;

// The items the frame's menu bar and every document's menu bar both have, by the names they go
// by on either bar.
struct SharedMenus {
    QMenu* mnuFile = nullptr;
    QAction* mnuFNew = nullptr;
    QAction* mnuFOpen = nullptr;
    QAction* mnuFExit = nullptr;
    std::array<QAction*, 5> mnuRecentFile{};

    QMenu* mnuOptions = nullptr;
    QAction* mnuOToolbar = nullptr;

    QMenu* mnuWindow = nullptr;
    QAction* mnuAbout = nullptr;
};

// What a bar puts among the shared items. Each hook appends to the menu it is given at the moment
// the shared items before its place are in, so the bar's own items land where they belong.
struct OwnMenuItems {
    QString openCaption;
    std::function<void(QMenu* file)> afterOpen;
    std::function<void(QMenu* file)> afterExit;
    bool recentSeparatorShown = false;
    std::function<void(QMenu* options)> afterToolbar;
    std::function<void(QMenu* window)> beforeAbout;
};

// Builds the File, Options and Window menus with the shared items and the bar's own in between.
void buildSharedMenus(SharedMenus& menus, QWidget* owner, const OwnMenuItems& own);
