#pragma once

#include "shell/SharedMenus.h"

#include <QList>
#include <array>

class QAction;
class QMenu;
class QObject;
class QWidget;

// The menu bar of a document window: every menu and item, by the name it goes by, those the
// frame's bar has too in SharedMenus. The menus, and the items that act on whichever document is
// active, are one set for every window (only the active window's bar is ever on screen); the
// items listed by ownItems are each window's own, with its own marks.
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

// The bar with every item in its menu.
DocumentMenus buildDocumentMenus(QWidget* owner);

// The items that belong to one window: those that act on it (Close, Save, Time/Date, Find) and
// its font ticks, in a fixed order, so that a window's item and the bar's entry for it share a
// place.
constexpr int kOwnItemCount = 15;
std::array<QAction*, kOwnItemCount> ownItems(const DocumentMenus& menus);
// The fields that hold them.
std::array<QAction**, kOwnItemCount> ownItemFields(DocumentMenus& menus);

// A window's menus: the bar's menus and shared items, and a copy of each own item, owned by the
// window and in no menu (the bar's entry runs it).
DocumentMenus ownDocumentMenus(const DocumentMenus& bar, QObject* window);

// A copy of an item as it stands, owned by owner and in no menu.
QAction* copyItem(const QAction* item, QObject* owner);
