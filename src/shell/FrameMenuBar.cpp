#include "shell/FrameMenuBar.h"

#include "shell/MenuItems.h"

#include <QAction>
#include <QMenu>

FrameMenus BuildFrameMenus(QWidget* owner) {
    FrameMenus m;
    OwnMenuItems own;
    own.openCaption = QStringLiteral("&Open");
    own.afterOpen = [&m](QMenu* file) { m.mnuFileSpace = AddSeparator(file, "mnuFileSpace"); };
    own.afterExit = [&m](QMenu* file) { m.mnuSeparator = AddSeparator(file, "mnuSeparator"); };
    own.recentSeparatorShown = true;
    buildSharedMenus(m, owner, own);
    return m;
}
