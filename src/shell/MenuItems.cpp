/*
 * Makes the single menus and items that buildMenus assembles into a bar, each carrying its row's
 * name as object name.
 */
#include "shell/MenuItems.h"

#include "files/RecentFiles.h"
#include "shell/MenuAccessible.h"

QMenu* addMenu(QWidget* owner, const char* name, const QString& caption) {
    installMenuAccessibility();
    auto* menu = new QMenu(caption, owner);
    menu->setObjectName(QString::fromLatin1(name));
    // A menu is both a widget and an action in its bar; naming both lets either be found.
    menu->menuAction()->setObjectName(QString::fromLatin1(name));
    return menu;
}

QAction* addMenuRow(MenuRowKind kind, QMenu* menu, const char* name, const QString& caption,
                    const QKeySequence& key, int flags) {
    QAction* item =
        kind == MenuRowKind::Separator ? menu->addSeparator() : menu->addAction(caption);
    item->setObjectName(QString::fromLatin1(name));
    if (!key.isEmpty()) item->setShortcut(key);
    item->setCheckable(kind == MenuRowKind::Check);
    // The path it will carry is shown as it is; until then the caption holds the item's place.
    if (kind == MenuRowKind::Recent) setRecentCaption(item, caption);
    // The flags are bits and combine: 3 starts an item both hidden and disabled.
    if (flags & kRowHidden) item->setVisible(false);
    if (flags & kRowDisabled) item->setEnabled(false);
    return item;
}
