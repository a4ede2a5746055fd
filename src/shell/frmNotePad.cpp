#include "shell/frmNotePad.h"

#include "edit/EditCommands.h"
#include "edit/frmFind.h"
#include "files/DocumentJournal.h"
#include "files/OpenFile.h"
#include "files/RecentFiles.h"
#include "files/SaveFile.h"
#include "platform/Twips.h"
#include "shell/ClosePrompt.h"
#include "shell/DocumentTable.h"
#include "shell/frmMDI.h"
#include "text/TextArea.h"
#include "view/FontMenus.h"
#include "view/InfoDialogs.h"
#include "view/Toolbar.h"

#include <QAction>
#include <QCloseEvent>
#include <QMdiArea>
#include <QMenu>

namespace {

// The text area the Edit menu's commands work on: the frame's active document's.
TextArea* activeText() {
    frmMDI* frame = mdiFrame();
    return frame ? frame->activeText() : nullptr;
}

} // namespace

frmNotePad::frmNotePad(DocumentBar& bar, QWidget* parent) : QMdiSubWindow(parent), bar_(bar) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Untitled"));
    setWindowIcon(QIcon(QStringLiteral(":/document.ico")));
    Text1 = new TextArea(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setAccessibleName(windowTitle());
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(9.75);
    Text1->setFont(font);
    setWidget(Text1);
    resize(px(6150), px(3990));
    // Its hook on the document comes after the text area's model's, whose index it reads.
    journal = new DocumentJournal(*this, Text1->model(), this);

    Text1->setMenuShortcuts(bar.keys());
    releaseMenuKeys(bar.keys());

    connect(Text1, &TextArea::Change, this, &frmNotePad::Text1_Change);
    connect(Text1, &TextArea::GotFocus, this, &frmNotePad::Text1_GotFocus);
    Form_Load();
}

int frmNotePad::slot() const {
    return slotFromTag(tag_);
}

bool frmNotePad::Changed() const {
    return ::Changed(slot());
}

void frmNotePad::SetChanged(bool changed) {
    ::SetChanged(slot(), changed);
    // Saved (or freshly opened): nothing is left to keep.
    if (!changed) journal->discard();
}

void frmNotePad::activate() {
    if (frmMDI* frame = mdiFrame()) frame->activateDocument(this);
}

// Qt's window menu of a subwindow binds keys of its own (Close takes Ctrl+W on X11 as well as
// Ctrl+F4). A key held twice in one frame runs neither, so the menu bar's items keep theirs alone.
void frmNotePad::releaseMenuKeys(const QList<QKeySequence>& keys) {
    // Only the clashing keys are taken away. If Close holds Ctrl+W and Ctrl+F4 and the bar uses
    // Ctrl+W, Close keeps Ctrl+F4.
    for (QAction* item : actions()) {
        QList<QKeySequence> own = item->shortcuts();
        if (own.removeIf([&](const QKeySequence& key) { return keys.contains(key); }) > 0)
            item->setShortcuts(own);
    }
}

void frmNotePad::showMarks() {
    frmMDI* frame = mdiFrame();
    if (frame && frame->activeDocument() == this) bar_.show(marks);
}

// ---- The window's own handlers ----

void frmNotePad::Form_Load() {
    // Arial and 10, as its text area starts.
    marks.font = FontMarks{};
}

void frmNotePad::Form_Resize() {
    // A minimized window keeps its text area as it was.
    if (isMinimized() || contentsRect().height() <= 0) return;
    Text1->setGeometry(contentsRect());
}

void frmNotePad::resizeEvent(QResizeEvent* event) {
    QMdiSubWindow::resizeEvent(event);
    Form_Resize();
}

void frmNotePad::Text1_Change() {
    SetChanged(true);
}

void frmNotePad::Text1_GotFocus() {
    bringFindDialogToFront();
}

bool frmNotePad::Form_QueryUnload() {
    return closePrompt(this);
}

void frmNotePad::Form_Unload() {
    // Closed unchanged, saved, or its changes let go (No): its journal goes with it.
    journal->discard();
    // From here on the window is in no list: not the window list, not the active document.
    closeSlot(slot());
    if (HasOpenDocuments()) return;
    // The last document has closed.
    editButtonsAfterLastClose();
    ShowRecentFiles();
}

// A screen reader names the text area by the document it holds: the window's caption.
void frmNotePad::changeEvent(QEvent* event) {
    QMdiSubWindow::changeEvent(event);
    if (event->type() == QEvent::WindowTitleChange && Text1)
        Text1->setAccessibleName(windowTitle());
}

// A cancelled prompt returns before anything is changed, so the window keeps its slot and the next
// close asks again. The frame is told last, once the slot is free and the base class has accepted
// the close.
void frmNotePad::closeEvent(QCloseEvent* event) {
    if (!promptDone_ && Form_QueryUnload()) {
        event->ignore();
        return;
    }
    promptDone_ = true;
    Form_Unload();
    QMdiSubWindow::closeEvent(event);
    if (!event->isAccepted()) return;
    if (frmMDI* frame = mdiFrame()) frame->documentClosing();
}

// close() runs closeEvent, where the flag skips the question but not the rest: the slot is still
// freed and the frame still told.
void frmNotePad::unloadWithoutPrompt() {
    promptDone_ = true;
    close();
}

// ---- Menu commands ----

void frmNotePad::mnuFNew_Click() {
    CreateBlankDocument();
}
void frmNotePad::mnuFOpen_Click() {
    RunOpenCommand();
}
void frmNotePad::mnuFClose_Click() {
    close();
}
void frmNotePad::mnuFSave_Click() {
    saveCommand(this);
}
void frmNotePad::mnuFSaveAs_Click() {
    saveAsCommand(this);
}
void frmNotePad::mnuFExit_Click() {
    if (frmMDI* frame = mdiFrame()) frame->close();
}
void frmNotePad::mnuRecentFile_Click(int index) {
    recentFileClicked(bar_.menus.mnuRecentFile, index);
}
void frmNotePad::mnuECut_Click() {
    CutSelection(activeText());
}
void frmNotePad::mnuECopy_Click() {
    CopySelection(activeText());
}
void frmNotePad::mnuEPaste_Click() {
    PasteText(activeText());
}
void frmNotePad::mnuEDelete_Click() {
    deleteCommand(activeText());
}
void frmNotePad::mnuESelectAll_Click() {
    selectAllCommand(activeText());
}
void frmNotePad::mnuETime_Click() {
    timeDateCommand(Text1);
}
void frmNotePad::mnuSFind_Click() {
    findCommand(Text1, mdiFrame());
}
void frmNotePad::mnuSFindNext_Click() {
    findNextCommand(Text1, mdiFrame());
}
void frmNotePad::mnuOptions_Click() {
    refreshToolbarMark(bar_.menus.mnuOToolbar);
}
void frmNotePad::mnuOToolbar_Click() {
    if (frmMDI* frame = mdiFrame()) ToggleToolbar(bar_.menus.mnuOToolbar, frame->menus.mnuOToolbar);
}
// The face or size is the chosen item's caption.
void frmNotePad::mnuFontName_Click(int index) {
    chooseFontFace(*Text1, marks.font, index, bar_.menus.mnuFontName[index]->text());
    showMarks();
}
void frmNotePad::mnuFontSize_Click(int index) {
    chooseFontSize(*Text1, marks.font, index, bar_.menus.mnuFontSize[index]->text());
    showMarks();
}
void frmNotePad::mnuWCascade_Click() {
    mdiFrame()->Arrange(ArrangeCascade);
}
void frmNotePad::mnuWTile_Click() {
    mdiFrame()->Arrange(ArrangeTile);
}
void frmNotePad::mnuWArrange_Click() {
    mdiFrame()->Arrange(ArrangeIcons);
}
void frmNotePad::mnuAbout_Click() {
    showAbout(mdiFrame());
}

// ---- Making document windows ----

frmNotePad* createDocumentWindow(int slot) {
    frmMDI* frame = mdiFrame();
    auto* window = new frmNotePad(*frame->documentBar);
    // The tag and the table entry come before addDocument, so that anything the frame does with
    // the new window finds its slot in place.
    window->SetTag(QString::number(slot));
    DocWindows[slot] = window;
    frame->addDocument(window);
    return window;
}

frmNotePad* CreateBlankDocument() {
    const int slot = ClaimSlot();
    frmNotePad* window = createDocumentWindow(slot);
    ::SetChanged(slot, false);
    window->setCaption(QStringLiteral("Untitled:%1").arg(slot));
    mdiFrame()->activateDocument(window);
    editButtonsAfterNew();
    return window;
}
