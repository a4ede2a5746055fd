#include "shell/DocumentBar.h"

#include "shell/frmMDI.h"
#include "shell/frmNotePad.h"
#include "view/FontMenus.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QPointer>

namespace {

frmNotePad* activeWindow() {
    frmMDI* frame = mdiFrame();
    return frame ? frame->activeDocument() : nullptr;
}

// The active window's handler; the bar is on screen only while a window is active.
template <typename Handler> auto onActive(Handler handler) {
    return [handler] {
        if (frmNotePad* window = activeWindow()) (window->*handler)();
    };
}

void mirror(QAction* entry, const QAction* item) {
    entry->setText(item->text());
    entry->setChecked(item->isChecked());
    for (const QByteArray& name : item->dynamicPropertyNames())
        entry->setProperty(name, item->property(name));
    entry->setVisible(item->isVisible());
}

} // namespace

DocumentBar::DocumentBar(QWidget* frame) : QObject(frame), menus(buildDocumentMenus(frame)) {
    markInitialFont(menus.mnuFontName, menus.mnuFontSize);
    for (std::size_t i = 0; i < firstRecentItems_.size(); ++i)
        firstRecentItems_[i] = copyItem(menus.mnuRecentFile[i], this);
    for (QMenu* menu : menus.bar())
        for (QAction* item : menu->findChildren<QAction*>())
            if (!item->shortcut().isEmpty()) keys_ << item->shortcut();
    connectItems();
}

RecentFileItems DocumentBar::recentItemsFor(QObject* window) const {
    RecentFileItems items{};
    for (std::size_t i = 0; i < items.size(); ++i)
        items[i] = copyItem(firstRecentItems_[i], window);
    return items;
}

void DocumentBar::showItemsOf(const DocumentMenus& window, const RecentFileItems& recent) {
    const std::array<QAction*, kOwnItemCount> entries = ownItems(menus);
    const std::array<QAction*, kOwnItemCount> items = ownItems(window);
    for (std::size_t i = 0; i < entries.size(); ++i)
        mirror(entries[i], items[i]);
    for (std::size_t i = 0; i < recent.size(); ++i)
        mirror(menus.mnuRecentFile[i], recent[i]);
}

void DocumentBar::connectItems() {
    const DocumentMenus& m = menus;
    connect(m.mnuFNew, &QAction::triggered, this, onActive(&frmNotePad::mnuFNew_Click));
    connect(m.mnuFOpen, &QAction::triggered, this, onActive(&frmNotePad::mnuFOpen_Click));
    connect(m.mnuFExit, &QAction::triggered, this, onActive(&frmNotePad::mnuFExit_Click));
    for (int i = 1; i <= 4; ++i)
        connect(m.mnuRecentFile[i], &QAction::triggered, this, [i] {
            if (frmNotePad* window = activeWindow()) window->mnuRecentFile_Click(i);
        });
    connect(m.mnuFile, &QMenu::aboutToShow, this, &DocumentBar::fillWindowList);
    connect(m.mnuECut, &QAction::triggered, this, onActive(&frmNotePad::mnuECut_Click));
    connect(m.mnuECopy, &QAction::triggered, this, onActive(&frmNotePad::mnuECopy_Click));
    connect(m.mnuEPaste, &QAction::triggered, this, onActive(&frmNotePad::mnuEPaste_Click));
    connect(m.mnuEDelete, &QAction::triggered, this, onActive(&frmNotePad::mnuEDelete_Click));
    connect(m.mnuESelectAll, &QAction::triggered, this, onActive(&frmNotePad::mnuESelectAll_Click));
    connect(m.mnuOptions, &QMenu::aboutToShow, this, onActive(&frmNotePad::mnuOptions_Click));
    connect(m.mnuOToolbar, &QAction::triggered, this, onActive(&frmNotePad::mnuOToolbar_Click));
    connect(m.mnuWCascade, &QAction::triggered, this, onActive(&frmNotePad::mnuWCascade_Click));
    connect(m.mnuWTile, &QAction::triggered, this, onActive(&frmNotePad::mnuWTile_Click));
    connect(m.mnuWArrange, &QAction::triggered, this, onActive(&frmNotePad::mnuWArrange_Click));
    connect(m.mnuAbout, &QAction::triggered, this, onActive(&frmNotePad::mnuAbout_Click));

    // An entry for a window's own item runs the active window's item, which flips its own mark
    // as the entry did; the entries then show the window's items as they now stand.
    const std::array<QAction*, kOwnItemCount> entries = ownItems(m);
    for (std::size_t i = 0; i < entries.size(); ++i)
        connect(entries[i], &QAction::triggered, this, [this, i] {
            frmNotePad* window = activeWindow();
            if (!window) return;
            const QPointer<frmNotePad> guard = window;
            ownItems(window->menus)[i]->trigger();
            if (guard && guard == activeWindow()) showItemsOf(guard->menus, guard->recentShown);
        });
}

// The window list at the end of the File menu, made as the menu opens, so that switching windows
// costs nothing however many are open.
void DocumentBar::fillWindowList() {
    for (QAction* entry : windowList_) {
        menus.mnuFile->removeAction(entry);
        delete entry;
    }
    windowList_.clear();
    delete windowChoice_;
    frmMDI* frame = mdiFrame();
    if (!frame) return;
    const QList<frmNotePad*> windows = frame->documentWindows();
    if (windows.isEmpty()) return;
    windowList_ << menus.mnuFile->addSeparator();
    frmNotePad* active = frame->activeDocument();
    // One of the entries is the active window: a choice among them, drawn as one.
    auto* choice = new QActionGroup(this);
    windowChoice_ = choice;
    int number = 1;
    for (frmNotePad* window : windows) {
        QString caption = window->caption();
        auto* entry = menus.mnuFile->addAction(QStringLiteral("&%1 %2").arg(number++).arg(
            caption.replace(u'&', QStringLiteral("&&"))));
        entry->setObjectName(QStringLiteral("windowListEntry"));
        entry->setCheckable(true);
        entry->setChecked(window == active);
        choice->addAction(entry);
        QPointer<frmNotePad> target = window;
        connect(entry, &QAction::triggered, this, [target] {
            if (target && mdiFrame()) mdiFrame()->activateDocument(target);
        });
        windowList_ << entry;
    }
}
