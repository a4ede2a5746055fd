#pragma once

#include "files/FileHost.h"
#include "shell/DocumentMenuBar.h"

#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QPointer>

class QActionGroup;
class QWidget;

// The document menus on the frame's bar: one set for every document window, so that switching
// windows leaves the bar as it is. Its items that act on the active document or on the whole
// program run the active window's handler; its entry for each of a window's own items shows the
// active window's item as it stands and, when chosen, runs that item. The recent-file items show
// the list as the active window was last given it: a window made by New shows none until the
// next refresh, while the others keep theirs.
class DocumentBar : public QObject {
  public:
    explicit DocumentBar(QWidget* frame);

    DocumentMenus menus;

    // The menus of a new document window.
    DocumentMenus menusFor(QObject* window) const { return ownDocumentMenus(menus, window); }
    // A new window's record of the recent files it was shown, in no menu: as the bar's items were
    // before any list filled them.
    RecentFileItems recentItemsFor(QObject* window) const;
    // The key of every item on the bar.
    const QList<QKeySequence>& keys() const { return keys_; }
    // The entries take the caption, mark and visibility of the window's own items and its record
    // of the recent files.
    void showItemsOf(const DocumentMenus& window, const RecentFileItems& recent);

  private:
    void connectItems();
    void fillWindowList();

    RecentFileItems firstRecentItems_{};
    QList<QKeySequence> keys_;
    QList<QAction*> windowList_;
    QPointer<QActionGroup> windowChoice_;
};
