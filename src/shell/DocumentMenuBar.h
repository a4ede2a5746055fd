#pragma once

#include "shell/SharedMenus.h"

#include <QList>
#include <array>

class QAction;
class QMenu;
class QWidget;

// The menu bar of a document window: every menu and item, by the name it goes by, those the
// frame's bar has too in SharedMenus. Each document window owns one, with its own marks and
// recent-file items.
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

DocumentMenus buildDocumentMenus(QWidget* owner);
