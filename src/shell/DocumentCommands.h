#pragma once

#include "shell/MenuItems.h"

#include <QList>
#include <array>
#include <span>

class frmNotePad;

// The document bar's items by the names they go by: one item for each command, shared by every
// document window (only the active window's bar is ever on screen).
struct DocumentMenus : SharedMenus {
    QAction* mnuFClose = nullptr;
    QAction* mnuFSave = nullptr;
    QAction* mnuFSaveAs = nullptr;
    QAction* mnuFSep = nullptr;

    QMenu* mnuEdit = nullptr;
    QAction* mnuECut = nullptr;
    QAction* mnuECopy = nullptr;
    QAction* mnuEPaste = nullptr;
    QAction* mnuEDelete = nullptr;
    QAction* mnuESep1 = nullptr;
    QAction* mnuESelectAll = nullptr;
    QAction* mnuETime = nullptr;

    QMenu* mnuSearch = nullptr;
    QAction* mnuSFind = nullptr;
    QAction* mnuSFindNext = nullptr;

    QMenu* mnuFont = nullptr;
    std::array<QAction*, 4> mnuFontName{};
    QMenu* mnuFontSizeMenu = nullptr;
    std::array<QAction*, 5> mnuFontSize{};

    QAction* mnuWCascade = nullptr;
    QAction* mnuWTile = nullptr;
    QAction* mnuWArrange = nullptr;
    QAction* mnuLine = nullptr;

    // The menus of the bar, in order.
    QList<QMenu*> bar() const { return {mnuFile, mnuEdit, mnuSearch, mnuOptions, mnuWindow}; }
};

using DocumentCommand = MenuRow<DocumentMenus, frmNotePad>;

// Every menu and item of the document bar, in order, each item with the window's handler it runs
// on the active window.
std::span<const DocumentCommand> documentCommands();
