/*
 * Builds the frame's menus from the shared ones, adding just two separators, after Open and after
 * Exit, through hooks that fill m.
 */
#include "shell/FrameMenuBar.h"

#include "shell/MenuItems.h"

#include <QAction>
#include <QMenu>

FrameMenus buildFrameMenus(QWidget* owner) {
    FrameMenus m;
    OwnMenuItems own;
    own.openCaption = QStringLiteral("&Open");
    own.afterOpen = [&m](QMenu* file) { m.mnuFileSpace = addSeparator(file, "mnuFileSpace"); };
    own.afterExit = [&m](QMenu* file) { m.mnuSeparator = addSeparator(file, "mnuSeparator"); };
    own.recentSeparatorShown = true;
    buildSharedMenus(m, owner, own);
    return m;
}
