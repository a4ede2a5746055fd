/*
 * Builds the File, Options and Window menus from top to bottom, for either bar. Items are only
 * appended, so the order of the calls is the order in the menu, and moving a hook moves the items
 * it adds.
 */
#include "shell/SharedMenus.h"

#include "shell/MenuItems.h"

#include <QAction>
#include <QMenu>

void buildSharedMenus(SharedMenus& m, QWidget* owner, const OwnMenuItems& own) {
    m.mnuFile = addMenu(owner, "mnuFile", QStringLiteral("&File"));
    m.mnuFNew = addItem(m.mnuFile, "mnuFNew", QStringLiteral("&New"),
                        QKeySequence(QStringLiteral("Ctrl+N")));
    m.mnuFOpen =
        addItem(m.mnuFile, "mnuFOpen", own.openCaption, QKeySequence(QStringLiteral("Ctrl+O")));
    // Calling an empty std::function throws, and a bar may leave hooks unset, as the frame does
    // with afterToolbar and beforeAbout.
    if (own.afterOpen) own.afterOpen(m.mnuFile);
    m.mnuFExit = addItem(m.mnuFile, "mnuFExit", QStringLiteral("E&xit"),
                         QKeySequence(QStringLiteral("Ctrl+Q")));
    if (own.afterExit) own.afterExit(m.mnuFile);
    // These come last in the File menu, below whatever afterExit added.
    m.mnuRecentFile = addRecentFileItems(m.mnuFile, own.recentSeparatorShown);
    // With no recent files the frame's menu ends in two separator lines, both drawn.
    m.mnuFile->setSeparatorsCollapsible(false);

    m.mnuOptions = addMenu(owner, "mnuOptions", QStringLiteral("&Options"));
    m.mnuOToolbar = addItem(m.mnuOptions, "mnuOToolbar", QStringLiteral("&Toolbar"));
    m.mnuOToolbar->setCheckable(true);
    if (own.afterToolbar) own.afterToolbar(m.mnuOptions);

    m.mnuWindow = addMenu(owner, "mnuWindow", QStringLiteral("&Window"));
    if (own.beforeAbout) own.beforeAbout(m.mnuWindow);
    m.mnuAbout = addItem(m.mnuWindow, "mnuAbout", QStringLiteral("About &Ludwen..."));
}
