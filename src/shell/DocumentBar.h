#pragma once

#include "files/FileHost.h"
#include "shell/DocumentCommands.h"
#include "view/FontMenus.h"

#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <array>

class QActionGroup;
class QWidget;

// A window's record of the recent files, as it was last given the list: a window made by New
// shows none until the next refresh, while the others keep theirs. Item 0 the separator, 1 to 4
// the files, each shown or not, with the path it carries.
struct RecentRecord {
    std::array<bool, 5> shown{};
    std::array<QString, 5> paths{QString(), QStringLiteral("RecentFile1"),
                                 QStringLiteral("RecentFile2"), QStringLiteral("RecentFile3"),
                                 QStringLiteral("RecentFile4")};
};

// What of a document window the bar shows while it is the active one.
struct DocumentMarks {
    FontMarks font;
    RecentRecord recent;
};

// The document menus on the frame's bar: one item for each command, shared by every document
// window, so that switching windows leaves the bar as it is. Each item runs its command on the
// active window; the marks and recent files on the bar are the active window's, shown as it
// becomes active.
class DocumentBar : public QObject {
  public:
    explicit DocumentBar(QWidget* frame);

    DocumentMenus menus;

    // The key of every item on the bar.
    const QList<QKeySequence>& keys() const { return keys_; }
    // The bar takes a window's marks and record of the recent files.
    void show(const DocumentMarks& marks);

  private:
    void fillWindowList();

    QList<QKeySequence> keys_;
    QList<QAction*> windowList_;
    QPointer<QActionGroup> windowChoice_;
};
