/*
 * Gives screen readers a tree of menus in which hidden items do not exist. Qt asks
 * menuAccessibleFactory for a menu's interface; the resulting MenuAccessible hands out its items
 * through itemInterface, which makes a MenuItemAccessible on first demand and leaves it in Qt's
 * cache. An item leads down to its submenu, and a menu leads up to the item that opens it. Child
 * counts, child indexes and the focus events renumbered by updateWithShownPlaces all rest on
 * shownItems, so they have to keep using the same list to agree.
 */
#include "shell/MenuAccessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QStyle>

namespace {

// The items of a menu a user can see, in the menu's order.
QList<QAction*> shownItems(const QMenu* menu) {
    // A copy of the menu's list, so removing from it leaves the menu as it is. Visible separators
    // stay in and count as children.
    QList<QAction*> items = menu->actions();
    items.removeIf([](const QAction* item) { return !item->isVisible(); });
    return items;
}

// A caption as it reads: "E&xit" is "Exit", "&&" an ampersand.
QString withoutAccessMark(const QString& caption) {
    QString text;
    text.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] == u'&') {
            // Steps onto the character after the mark, which is then copied whatever it is. A lone
            // "&" at the very end has none and is dropped.
            if (++i == caption.size()) break;
        }
        text += caption[i];
    }
    return text;
}

// The letter after a single "&", or nothing.
QChar accessLetter(const QString& caption) {
    for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != u'&') continue;
        if (caption[i + 1] != u'&') return caption[i + 1];
        // Skips the second half of "&&", which would otherwise pass for a mark of its own:
        // "A&&B&c" gives "c".
        ++i;
    }
    return {};
}

QAccessibleInterface* itemInterface(QWidget* owner, QAction* item);

// One item of a menu or of the menu bar, as a screen reader hears it: its caption, its key, its
// mark, and a press that runs it (or opens its submenu).
class MenuItemAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
  public:
    MenuItemAccessible(QWidget* owner, QAction* item) : owner_(owner), item_(item) {}

    // Both pointers turn null when their object is destroyed, so an interface still held after
    // that reports itself invalid.
    bool isValid() const override { return item_ && owner_; }
    QObject* object() const override { return item_; }
    QWindow* window() const override {
        const QWidget* native = owner_ ? owner_->window() : nullptr;
        return native ? native->windowHandle() : nullptr;
    }
    // The action interface is a second base class at its own address. The cast has to name it,
    // since the caller reads the untyped pointer as exactly that type.
    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::ActionInterface)
            return static_cast<QAccessibleActionInterface*>(this);
        return nullptr;
    }

    QAccessibleInterface* parent() const override {
        return QAccessible::queryAccessibleInterface(owner_.data());
    }
    int childCount() const override { return submenu() ? 1 : 0; }
    QAccessibleInterface* child(int index) const override {
        if (index != 0 || !submenu()) return nullptr;
        return QAccessible::queryAccessibleInterface(submenu());
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        return child && submenu() && child->object() == submenu() ? 0 : -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        QAccessibleInterface* submenu = child(0);
        return submenu && submenu->rect().contains(x, y) ? submenu : nullptr;
    }

    QAccessible::Role role() const override {
        return item_ && item_->isSeparator() ? QAccessible::Separator : QAccessible::MenuItem;
    }
    // A shortcut wins over the access letter: "&New" with Ctrl+N gives "Ctrl+N", while "&File"
    // without a key gives the platform's text for Alt followed by "F".
    QString text(QAccessible::Text which) const override {
        if (!isValid()) return {};
        if (which == QAccessible::Name) return withoutAccessMark(item_->text());
        if (which != QAccessible::Accelerator) return {};
        if (!item_->shortcut().isEmpty()) return item_->shortcut().toString();
        const QChar letter = accessLetter(item_->text());
        if (letter.isNull()) return {};
        return QKeySequence(Qt::ALT).toString(QKeySequence::NativeText) + letter.toUpper();
    }
    void setText(QAccessible::Text, const QString&) override {}
    // The owner gives the item's place in its own coordinates; accessibility wants screen
    // coordinates, hence the shift by the owner's origin.
    QRect rect() const override {
        if (auto* bar = qobject_cast<QMenuBar*>(owner_))
            return bar->actionGeometry(item_).translated(bar->mapToGlobal(QPoint(0, 0)));
        if (auto* menu = qobject_cast<QMenu*>(owner_))
            return menu->actionGeometry(item_).translated(menu->mapToGlobal(QPoint(0, 0)));
        return {};
    }
    QAccessible::State state() const override {
        QAccessible::State s;
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        if (!owner_->testAttribute(Qt::WA_WState_Visible) || !item_->isVisible())
            s.invisible = true;
        // Stays null while nothing is highlighted, and then cannot equal item_, which isValid has
        // shown to be set.
        QAction* active = nullptr;
        if (auto* bar = qobject_cast<QMenuBar*>(owner_)) active = bar->activeAction();
        if (auto* menu = qobject_cast<QMenu*>(owner_)) active = menu->activeAction();
        s.focused = active == item_;
        s.hotTracked = owner_->style()->styleHint(QStyle::SH_Menu_MouseTracking, nullptr, owner_);
        s.disabled = item_->isSeparator() || !item_->isEnabled();
        s.checkable = item_->isCheckable();
        s.checked = item_->isChecked();
        return s;
    }

    // An item offers one action: opening its submenu if it has one, a press if not. A separator
    // offers none.
    QStringList actionNames() const override {
        if (!item_ || item_->isSeparator()) return {};
        return {submenu() ? showMenuAction() : pressAction()};
    }
    // The show-menu action works as a toggle: a submenu already on screen is hidden, otherwise the
    // item is made the active one of the bar or menu holding it. Disabled items ignore every
    // action.
    void doAction(const QString& action) override {
        if (!isValid() || !item_->isEnabled()) return;
        if (action == pressAction()) {
            item_->trigger();
            return;
        }
        if (action != showMenuAction()) return;
        if (submenu() && submenu()->isVisible()) {
            submenu()->hide();
        } else if (auto* bar = qobject_cast<QMenuBar*>(owner_)) {
            bar->setActiveAction(item_);
        } else if (auto* menu = qobject_cast<QMenu*>(owner_)) {
            menu->setActiveAction(item_);
        }
    }
    // The key is reported as the Accelerator text instead.
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

  private:
    QMenu* submenu() const { return item_ ? item_->menu() : nullptr; }

    QPointer<QWidget> owner_;
    QPointer<QAction> item_;
};

// A menu whose children are the items it shows: what is hidden is not there at all.
class MenuAccessible : public QAccessibleWidget {
  public:
    explicit MenuAccessible(QMenu* menu) : QAccessibleWidget(menu, QAccessible::PopupMenu) {}

    int childCount() const override { return static_cast<int>(shownItems(menu()).size()); }
    // The index counts shown items only. The frame's File menu has ten actions, but six children
    // while its four recent-file items are hidden.
    QAccessibleInterface* child(int index) const override {
        const QList<QAction*> items = shownItems(menu());
        if (index < 0 || index >= items.size()) return nullptr;
        return itemInterface(menu(), items[index]);
    }
    // A hidden item, or an interface whose object is no action, is not in the list and gives -1.
    int indexOfChild(const QAccessibleInterface* child) const override {
        if (!child) return -1;
        return static_cast<int>(
            shownItems(menu()).indexOf(qobject_cast<QAction*>(child->object())));
    }
    // Unlike child(), a position over a separator finds nothing.
    QAccessibleInterface* childAt(int x, int y) const override {
        QAction* item = menu()->actionAt(menu()->mapFromGlobal(QPoint(x, y)));
        if (!item || item->isSeparator() || !item->isVisible()) return nullptr;
        return itemInterface(menu(), item);
    }
    QString text(QAccessible::Text which) const override {
        const QString own = QAccessibleWidget::text(which);
        if (own.isEmpty() && which == QAccessible::Name) return menu()->windowTitle();
        return own;
    }
    // The item that opens the menu, in the bar or in the menu above.
    QAccessibleInterface* parent() const override {
        // The parent widget alone is not enough: addMenu may be given the frame as owner, which is
        // neither bar nor menu. The widgets the menu's action was added to are therefore tried as
        // well. A null parent fails both casts and is passed over.
        QAction* title = menu()->menuAction();
        QList<QWidget*> holders{menu()->parentWidget()};
        for (QObject* holder : title->associatedObjects())
            if (holder->isWidgetType()) holders << static_cast<QWidget*>(holder);
        for (QWidget* holder : holders)
            if ((qobject_cast<QMenu*>(holder) || qobject_cast<QMenuBar*>(holder)) &&
                holder->actions().contains(title))
                return itemInterface(holder, title);
        // Reached by a menu that is in no bar or other menu at the moment.
        return QAccessibleWidget::parent();
    }

  private:
    QMenu* menu() const { return static_cast<QMenu*>(widget()); }
};

// Keeps one interface for each action, so repeated questions get the same object. Registering
// hands it to Qt's cache, which deletes it along with the action. The owner counts only when the
// interface is first made.
QAccessibleInterface* itemInterface(QWidget* owner, QAction* item) {
    if (QAccessibleInterface* known = QAccessible::queryAccessibleInterface(item)) return known;
    auto* made = new MenuItemAccessible(owner, item);
    QAccessible::registerAccessibleInterface(made);
    return made;
}

// Qt asks with the object's class name and then those of its base classes, so a subclass of QMenu
// can arrive here too. Null lets Qt go on looking.
QAccessibleInterface* menuAccessibleFactory(const QString& className, QObject* object) {
    if (className == QLatin1String("QMenu") && object && object->isWidgetType())
        return new MenuAccessible(static_cast<QMenu*>(object));
    return nullptr;
}

// The handler that was installed before this one, null if there was none.
QAccessible::UpdateHandler g_nextHandler = nullptr;

// Qt tells which item of a menu is highlighted by its place among all the menu's actions; the
// tree counts only the shown ones, so the place is told again in those terms before the event
// goes on to the screen reader.
void updateWithShownPlaces(QAccessibleEvent* event) {
    // A negative child means the menu itself has the focus, which needs no new number.
    if (event->type() == QAccessible::Focus && event->child() >= 0) {
        if (auto* menu = qobject_cast<QMenu*>(event->object())) {
            // With three actions of which the second is hidden, a focus on place 2 is passed on as
            // place 1.
            const QList<QAction*> all = menu->actions();
            if (event->child() < all.size())
                event->setChild(static_cast<int>(shownItems(menu).indexOf(all[event->child()])));
        }
    }
    // Qt passes an event to the platform's bridge only while no handler is installed.
    QAccessible::installUpdateHandler(g_nextHandler);
    QAccessible::updateAccessibility(event);
    // Back in place for the next event. It had to be out during the call above, which would
    // otherwise come straight back here without end.
    QAccessible::installUpdateHandler(&updateWithShownPlaces);
}

} // namespace

void installMenuAccessibility() {
    // The static runs the installation once, though addMenu calls this for each menu. A second run
    // would save updateWithShownPlaces as its own next handler, and passing an event on would
    // never finish.
    static const bool installed = [] {
        QAccessible::installFactory(menuAccessibleFactory);
        g_nextHandler = QAccessible::installUpdateHandler(&updateWithShownPlaces);
        return true;
    }();
    Q_UNUSED(installed);
}
