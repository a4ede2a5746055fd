#pragma once

#include <QList>
#include <array>

class QAction;
class QMenu;
class QWidget;

// The menu bar of a document window: every menu and item, by the name it goes by. Each document
// window owns one, with its own marks and recent-file items.
struct DocumentMenus {
    QMenu* mnuFile = nullptr;
    QAction* mnuFNew = nullptr;
    QAction* mnuFOpen = nullptr;
    QAction* mnuFClose = nullptr;
    QAction* mnuFSave = nullptr;
    QAction* mnuFSaveAs = nullptr;
    QAction* mnuFSep = nullptr;
    QAction* mnuFExit = nullptr;
    std::array<QAction*, 5> mnuRecentFile{};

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

    QMenu* mnuOptions = nullptr;
    QAction* mnuOToolbar = nullptr;
    QMenu* mnuFont = nullptr;
    std::array<QAction*, 4> mnuFontName{};
    QMenu* mnuFontSizeMenu = nullptr;
    std::array<QAction*, 5> mnuFontSize{};

    QMenu* mnuWindow = nullptr;
    QAction* mnuWCascade = nullptr;
    QAction* mnuWTile = nullptr;
    QAction* mnuWArrange = nullptr;
    QAction* mnuLine = nullptr;
    QAction* mnuAbout = nullptr;

    // The menus of the bar, in order.
    QList<QMenu*> Bar() const { return {mnuFile, mnuEdit, mnuSearch, mnuOptions, mnuWindow}; }
};

DocumentMenus BuildDocumentMenus(QWidget* owner);
