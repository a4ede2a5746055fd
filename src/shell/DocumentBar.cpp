#include "shell/DocumentBar.h"

#include "files/RecentFiles.h"
#include "shell/frmMDI.h"
#include "shell/frmNotePad.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>

namespace {

// Null when there is no frame or no active document, so each caller tests the result before using
// it.
frmNotePad* activeWindow() {
    frmMDI* frame = mdiFrame();
    return frame ? frame->activeDocument() : nullptr;
}

void showRecent(const RecentRecord& record, const RecentFileItems& items) {
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0 && recentCaption(items[i]) != record.paths[i])
            setRecentCaption(items[i], record.paths[i]);
        items[i]->setVisible(record.shown[i]);
    }
}

} // namespace

DocumentBar::DocumentBar(QWidget* frame) : QObject(frame) {
    // The bar is on screen only while a window is active.
    buildMenus<DocumentMenus, frmNotePad>(documentCommands(), frame, this, menus, activeWindow);
    // With no recent files the menu ends in a separator line, drawn.
    menus.mnuFile->setSeparatorsCollapsible(false);
    showFontMarks(FontMarks{}, menus.mnuFontName, menus.mnuFontSize);
    connect(menus.mnuFile, &QMenu::aboutToShow, this, &DocumentBar::fillWindowList);
    for (QMenu* menu : menus.bar())
        for (QAction* item : menu->findChildren<QAction*>())
            if (!item->shortcut().isEmpty()) keys_ << item->shortcut();
}

void DocumentBar::show(const DocumentMarks& marks) {
    showFontMarks(marks.font, menus.mnuFontName, menus.mnuFontSize);
    showRecent(marks.recent, menus.mnuRecentFile);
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
