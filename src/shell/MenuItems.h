#pragma once

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QObject>
#include <QString>
#include <array>
#include <functional>
#include <map>
#include <span>
#include <string_view>
#include <type_traits>

class QWidget;

// The items the frame's menu bar and every document's menu bar both have, by the names they go
// by on either bar.
struct SharedMenus {
    QMenu* mnuFile = nullptr;
    QAction* mnuFNew = nullptr;
    QAction* mnuFOpen = nullptr;
    QAction* mnuFExit = nullptr;
    // Item 0 the separator, 1 to 4 the files, hidden until the list fills them.
    std::array<QAction*, 5> mnuRecentFile{};

    QMenu* mnuOptions = nullptr;
    QAction* mnuOToolbar = nullptr;

    QMenu* mnuWindow = nullptr;
    QAction* mnuAbout = nullptr;
};

// A bar described as a table: one row for each menu and item, in the order they appear, each
// with the name it goes by (the object name tests and screen readers find it by), its caption,
// its key and what it runs, given the target the bar acts on.
enum class MenuRowKind {
    Menu,      // a menu of the bar, or a submenu of the menu `in`; run as it opens
    Item,      // run when chosen
    Check,     // an item with a mark
    Separator, // a line
    Recent,    // a recent-file item: its caption a path, shown as it is
};

// How a row's item starts out, besides its kind.
enum MenuRowFlag { kRowHidden = 1, kRowDisabled = 2 };

template <typename Menus, typename Target> struct MenuRow {
    MenuRowKind kind;
    const char* in; // the menu it goes in, by name; nullptr for a menu of the bar
    const char* name;
    const char* caption;
    const char* key;                      // portable text, "" for none
    void (*place)(Menus&, QAction* item); // where the bar's directory keeps it
    void (*run)(Target&);
    int flags = 0;
};

// Row helpers: the field of the directory an item goes to, and the target's handler it runs.
template <typename T> struct MemberOf;
template <typename Class, typename Value> struct MemberOf<Value Class::*> { using type = Class; };

template <typename Menus, auto Field> void placeAt(Menus& menus, QAction* item) {
    if constexpr (std::is_same_v<std::remove_cvref_t<decltype(menus.*Field)>, QMenu*>)
        menus.*Field = item->menu();
    else
        menus.*Field = item;
}
template <typename Menus, auto Field, int Index> void placeAt(Menus& menus, QAction* item) {
    (menus.*Field)[Index] = item;
}
template <auto Handler> void runOn(typename MemberOf<decltype(Handler)>::type& target) {
    (target.*Handler)();
}
template <auto Handler, int Index> void runOn(typename MemberOf<decltype(Handler)>::type& target) {
    (target.*Handler)(Index);
}

// The pieces a bar is built from.
QMenu* addMenu(QWidget* owner, const char* name, const QString& caption);
QAction* addMenuRow(MenuRowKind kind, QMenu* menu, const char* name, const QString& caption,
                    const QKeySequence& key, int flags);

// Builds the bar's menus from its rows, under owner, into its directory; each item runs its row
// on the target of the moment, none while there is none. The menus of the bar, in order.
template <typename Menus, typename Target>
QList<QMenu*> buildMenus(std::span<const MenuRow<Menus, Target>> rows, QWidget* owner,
                         QObject* context, Menus& menus, std::function<Target*()> target) {
    QList<QMenu*> bar;
    std::map<std::string_view, QMenu*> byName;
    for (const MenuRow<Menus, Target>& row : rows) {
        const QString caption = QString::fromUtf8(row.caption);
        QAction* item = nullptr;
        if (row.kind == MenuRowKind::Menu) {
            QMenu* menu = addMenu(row.in ? byName.at(row.in) : owner, row.name, caption);
            if (row.in)
                byName.at(row.in)->addMenu(menu);
            else
                bar << menu;
            byName[row.name] = menu;
            item = menu->menuAction();
            if (row.run)
                QObject::connect(menu, &QMenu::aboutToShow, context, [target, run = row.run] {
                    if (Target* t = target()) run(*t);
                });
        } else {
            item = addMenuRow(row.kind, byName.at(row.in), row.name, caption,
                              QKeySequence(QString::fromLatin1(row.key)), row.flags);
            if (row.run)
                QObject::connect(item, &QAction::triggered, context, [target, run = row.run] {
                    if (Target* t = target()) run(*t);
                });
        }
        if (row.place) row.place(menus, item);
    }
    return bar;
}
