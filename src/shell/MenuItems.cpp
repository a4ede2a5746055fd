#include "shell/MenuItems.h"

#include "files/RecentFiles.h"
#include "shell/MenuAccessible.h"

#include <QAction>
#include <QMenu>
#include <QString>

QMenu* addMenu(QWidget* owner, const char* name, const QString& caption) {
    installMenuAccessibility();
    auto* menu = new QMenu(caption, owner);
    menu->setObjectName(QString::fromLatin1(name));
    menu->menuAction()->setObjectName(QString::fromLatin1(name));
    return menu;
}

QMenu* addSubMenu(QMenu* parent, const char* name, const QString& caption) {
    QMenu* menu = addMenu(parent, name, caption);
    parent->addMenu(menu);
    return menu;
}

QAction* addItem(QMenu* menu, const char* name, const QString& caption, const QKeySequence& key) {
    QAction* item = menu->addAction(caption);
    item->setObjectName(QString::fromLatin1(name));
    if (!key.isEmpty()) item->setShortcut(key);
    return item;
}

QAction* addSeparator(QMenu* menu, const char* name) {
    QAction* item = menu->addSeparator();
    item->setObjectName(QString::fromLatin1(name));
    return item;
}

std::array<QAction*, 5> addRecentFileItems(QMenu* menu, bool separatorShown) {
    std::array<QAction*, 5> items{};
    items[0] = addSeparator(menu, "mnuRecentFile");
    items[0]->setVisible(separatorShown);
    for (int i = 1; i <= 4; ++i) {
        items[i] = addItem(menu, "mnuRecentFile", QString());
        setRecentCaption(items[i], QStringLiteral("RecentFile%1").arg(i));
        items[i]->setVisible(false);
    }
    return items;
}
