#include "shell/MenuItems.h"

#include "files/RecentFiles.h"

#include <QAction>
#include <QMenu>
#include <QString>

QMenu* AddMenu(QWidget* owner, const char* name, const QString& caption) {
    auto* menu = new QMenu(caption, owner);
    menu->setObjectName(QString::fromLatin1(name));
    menu->menuAction()->setObjectName(QString::fromLatin1(name));
    return menu;
}

QMenu* AddSubMenu(QMenu* parent, const char* name, const QString& caption) {
    QMenu* menu = AddMenu(parent, name, caption);
    parent->addMenu(menu);
    return menu;
}

QAction* AddItem(QMenu* menu, const char* name, const QString& caption, const QKeySequence& key) {
    QAction* item = menu->addAction(caption);
    item->setObjectName(QString::fromLatin1(name));
    if (!key.isEmpty()) item->setShortcut(key);
    return item;
}

QAction* AddSeparator(QMenu* menu, const char* name) {
    QAction* item = menu->addSeparator();
    item->setObjectName(QString::fromLatin1(name));
    return item;
}

std::array<QAction*, 5> AddRecentFileItems(QMenu* menu, bool separatorShown) {
    std::array<QAction*, 5> items{};
    items[0] = AddSeparator(menu, "mnuRecentFile");
    items[0]->setVisible(separatorShown);
    for (int i = 1; i <= 4; ++i) {
        items[i] = AddItem(menu, "mnuRecentFile", QString());
        SetRecentCaption(items[i], QStringLiteral("RecentFile%1").arg(i));
        items[i]->setVisible(false);
    }
    return items;
}
