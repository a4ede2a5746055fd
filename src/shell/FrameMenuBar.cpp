#include "shell/FrameMenuBar.h"

#include "shell/MenuItems.h"

#include <QAction>
#include <QMenu>

FrameMenus BuildFrameMenus(QWidget* owner) {
    FrameMenus m;
    m.mnuFile = AddMenu(owner, "mnuFile", QStringLiteral("&File"));
    m.mnuFNew = AddItem(m.mnuFile, "mnuFNew", QStringLiteral("&New"),
                        QKeySequence(QStringLiteral("Ctrl+N")));
    m.mnuFOpen = AddItem(m.mnuFile, "mnuFOpen", QStringLiteral("&Open"),
                         QKeySequence(QStringLiteral("Ctrl+O")));
    m.mnuFileSpace = AddSeparator(m.mnuFile, "mnuFileSpace");
    m.mnuFExit = AddItem(m.mnuFile, "mnuFExit", QStringLiteral("E&xit"),
                         QKeySequence(QStringLiteral("Ctrl+Q")));
    m.mnuSeparator = AddSeparator(m.mnuFile, "mnuSeparator");
    m.mnuRecentFile = AddRecentFileItems(m.mnuFile, true);
    // With no recent files the menu ends in two separator lines, both drawn.
    m.mnuFile->setSeparatorsCollapsible(false);

    m.mnuOptions = AddMenu(owner, "mnuOptions", QStringLiteral("&Options"));
    m.mnuOToolbar = AddItem(m.mnuOptions, "mnuOToolbar", QStringLiteral("&Toolbar"));
    m.mnuOToolbar->setCheckable(true);

    m.mnuWindow = AddMenu(owner, "mnuWindow", QStringLiteral("&Window"));
    m.mnuAbout = AddItem(m.mnuWindow, "mnuAbout", QStringLiteral("About &Ludwen..."));
    return m;
}
