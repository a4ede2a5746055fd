#include "shell/frmMDI.h"

#include "edit/EditCommands.h"
#include "edit/Search.h"
#include "edit/frmFind.h"
#include "files/JournalStore.h"
#include "files/OpenFile.h"
#include "files/RecentFiles.h"
#include "files/Recovery.h"
#include "platform/BringForward.h"
#include "platform/FileDrop.h"
#include "platform/ModalState.h"
#include "platform/Program.h"
#include "platform/Twips.h"
#include "shell/DocumentBar.h"
#include "shell/DocumentTable.h"
#include "shell/frmNotePad.h"
#include "text/TextArea.h"
#include "view/InfoDialogs.h"
#include "view/ProgramIcon.h"
#include "view/Toolbar.h"

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <QVBoxLayout>

namespace {
frmMDI* g_frame = nullptr;

// How often handed-over files look again whether the dialog they wait for has ended.
constexpr int kHandedRetryMs = 100;

const char* const kFileFilter = "Text Files (txt, html, htm, shtml, stm, pl, cgi, bat)|"
                                "*.txt; *.html; *.htm; *shtml; *stm; *.pl; *.cgi; *.bat|"
                                "All Files (*.*)|*.*";
} // namespace

frmMDI* mdiFrame() {
    return g_frame;
}

frmMDI::frmMDI() : CMDialog1(this) {
    g_frame = this;
    setFileHost(this);
    setObjectName(QStringLiteral("frmMDI"));
    setWindowTitle(appTitle());
    setWindowIcon(programIcon());
    move(px(1020), px(1755));
    resize(px(7260), px(5265));

    CMDialog1.filter = QString::fromLatin1(kFileFilter);
    CMDialog1.defaultExt = QStringLiteral("TXT");

    auto* client = new QWidget(this);
    auto* layout = new QVBoxLayout(client);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    toolbar = new picToolbar(client);
    layout->addWidget(toolbar);
    workspace = new QMdiArea(client);
    workspace->setObjectName(QStringLiteral("Workspace"));
    workspace->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    workspace->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    layout->addWidget(workspace, 1);
    setCentralWidget(client);
    connect(workspace, &QMdiArea::subWindowActivated, this, &frmMDI::subWindowActivated);
    // Files dropped on the empty workspace open as they do on a document.
    auto* drops = new FileDropTarget(workspace->viewport());
    connect(drops, &FileDropTarget::filesDropped, this, &openDroppedFiles);
    connectToolbar();
    setSearchTarget([this] { return activeText(); });

    menus = buildFrameMenus(this);
    documentBar = new DocumentBar(this);

    Form_Load();
}

frmMDI::~frmMDI() {
    if (g_frame == this) g_frame = nullptr;
    if (fileHost() == this) setFileHost(nullptr);
    setSearchTarget(nullptr);
    // The workspace outlives this body: as it hides and dies with the frame it still reports
    // activations, which must not reach a frame whose own members are gone.
    disconnect(workspace, nullptr, this, nullptr);
}

void frmMDI::Form_Load() {
    show();
    QDir::setCurrent(startFolder());
    createDocumentTable();
    resetToolbarState();
    resetRecentFilesState();
    resetJournalState();
    resetSearchState();
    createDocumentWindow(1);
    SetChanged(1, false);
    ShowRecentFiles();
    SearchDirection = 1;
    // Once the first Untitled is up: what an editor that did not end normally left is offered,
    // before the files named on the command line open, so that those end up in front.
    QTimer::singleShot(0, this, [] { offerLeftJournals(); });
}

void frmMDI::Form_Unload() {
    if (HasOpenDocuments()) return;
    endJournals();
    endAtOnce();
}

void frmMDI::Form_Signalled() {
    completeJournals();
}

void frmMDI::closeEvent(QCloseEvent* event) {
    const QList<frmNotePad*> windows = documentWindows();
    {
        // Files handed over between two of the prompts must not open into a close half done.
        const ModalScope closing;
        // Every document may keep the frame open; the first Cancel ends the whole close.
        for (frmNotePad* window : windows) {
            if (window->Form_QueryUnload()) {
                event->ignore();
                return;
            }
        }
        for (frmNotePad* window : windows)
            window->unloadWithoutPrompt();
    }
    // Files asked for while the user answered came later than the close: the editor stays for
    // them.
    if (!handedFiles.isEmpty()) {
        event->ignore();
        openHandedFiles();
        return;
    }
    Form_Unload();
    event->accept();
}

// ---- Files handed over by another start ----

void frmMDI::takeHandedFiles(const QStringList& names, const QString& token) {
    handedFiles << names;
    if (!token.isEmpty()) handedToken = token;
    handedWaiting = true;
    handedForward = true;
    openHandedFiles();
}

void frmMDI::openFilesNamed(const QStringList& names) {
    handedFiles << names;
    handedWaiting = true;
    openHandedFiles();
}

void frmMDI::openHandedFiles() {
    if (!handedWaiting) return;
    if (modalRunning()) {
        // One look at a time, however many handovers wait behind it.
        if (!std::exchange(handedRetrying, true))
            QTimer::singleShot(kHandedRetryMs, this, [this] {
                handedRetrying = false;
                openHandedFiles();
            });
        return;
    }
    const QStringList names = std::exchange(handedFiles, {});
    const QString token = std::exchange(handedToken, {});
    handedWaiting = false;
    if (std::exchange(handedForward, false)) bringForward(this, token);
    openDroppedFiles(names);
}

// The toolbar's buttons run the same commands as the menus; the clipboard ones on the active
// document.
void frmMDI::connectToolbar() {
    connect(toolbar, &picToolbar::newClicked, this, [] { CreateBlankDocument(); });
    connect(toolbar, &picToolbar::openClicked, this, [] { RunOpenCommand(); });
    // Saving is not offered here: a notice points to the menu and the key.
    connect(toolbar, &picToolbar::saveClicked, this, [this] { showUnderConstruction(this); });
    connect(toolbar, &picToolbar::cutClicked, this, [this] { CutSelection(activeText()); });
    connect(toolbar, &picToolbar::copyClicked, this, [this] { CopySelection(activeText()); });
    connect(toolbar, &picToolbar::pasteClicked, this, [this] { PasteText(activeText()); });
}

// ---- Document windows ----

QList<frmNotePad*> frmMDI::documentWindows() const {
    QList<frmNotePad*> windows;
    for (int slot : openSlotsInOpeningOrder())
        if (frmNotePad* window = DocWindows[slot]) windows << window;
    return windows;
}

frmNotePad* frmMDI::activeDocument() const {
    const int slot = activeSlot();
    return slot ? DocWindows[slot].data() : nullptr;
}

void frmMDI::addDocument(frmNotePad* window) {
    connect(window->Text1, &TextArea::filesDropped, this, &openDroppedFiles);
    workspace->addSubWindow(window);
    window->show();
    activateDocument(window);
}

void frmMDI::activateDocument(frmNotePad* window) {
    workspace->setActiveSubWindow(window);
    // The subwindow may not get activated while the frame itself is not the active window.
    setActiveSlot(window->slot());
    updateMenuBar();
}

void frmMDI::subWindowActivated(QMdiSubWindow* window) {
    // None is active while another window (the find dialog) has the focus: the document active
    // last stays the one the user works in.
    auto* doc = qobject_cast<frmNotePad*>(window);
    if (!doc) return;
    setActiveSlot(doc->slot());
    // A window whose close was accepted is in no list, and cannot become the active document.
    if (activeSlot() == doc->slot()) updateMenuBar();
}

void frmMDI::documentClosing() {
    if (!activeDocument()) {
        // The active one has gone and the workspace made none of the rest active: the newest
        // takes its place.
        const QList<frmNotePad*> rest = documentWindows();
        if (!rest.isEmpty()) setActiveSlot(rest.back()->slot());
    }
    updateMenuBar();
}

// The document menus showing the active document's marks, or the frame's own while no document
// is open. Every document window has the same menus, so a switch between two leaves the bar as it
// is.
void frmMDI::updateMenuBar() {
    frmNotePad* active = activeDocument();
    if (active) documentBar->show(active->marks);
    const QList<QMenu*> wanted = active ? documentBar->menus.bar() : menus.bar();
    if (menusOnScreen() == wanted) return;
    QMenuBar* bar = menuBar();
    bar->clear();
    for (QMenu* menu : wanted)
        bar->addMenu(menu);
}

QList<QMenu*> frmMDI::menusOnScreen() const {
    QList<QMenu*> menus;
    for (QAction* item : menuBar()->actions())
        if (item->menu()) menus << item->menu();
    return menus;
}

TextArea* frmMDI::activeText() const {
    frmNotePad* active = activeDocument();
    return active ? active->Text1 : nullptr;
}

// ---- What the file commands need of the frame ----

Document* frmMDI::newDocument() {
    return createDocumentWindow(ClaimSlot());
}

Document* frmMDI::newBlankDocument() {
    return CreateBlankDocument();
}

RecentFileItems frmMDI::frameRecentItems() {
    return menus.mnuRecentFile;
}

void frmMDI::showRecentEntry(int index, const QString& path) {
    showRecentItem(menus.mnuRecentFile, index, path);
    for (frmNotePad* window : documentWindows()) {
        RecentRecord& record = window->marks.recent;
        record.shown[0] = record.shown[index] = true;
        record.paths[index] = path;
    }
    if (frmNotePad* active = activeDocument()) documentBar->show(active->marks);
}

void frmMDI::openCommandEnded() {
    editButtonsAfterOpen();
}

// ---- Arranging ----

void frmMDI::Arrange(ArrangeCode code) {
    switch (code) {
    case ArrangeCascade:
        workspace->cascadeSubWindows();
        break;
    case ArrangeTile:
        tile();
        break;
    case ArrangeIcons:
        arrangeIcons();
        break;
    }
}

// One above another over the whole client area.
void frmMDI::tile() {
    QList<frmNotePad*> windows;
    for (frmNotePad* w : documentWindows())
        if (!w->isMinimized()) windows << w;
    if (windows.isEmpty()) return;
    const QRect area = workspace->viewport()->rect();
    const int count = static_cast<int>(windows.size());
    const int height = area.height() / count;
    for (int i = 0; i < count; ++i) {
        frmNotePad* w = windows[i];
        if (w->isMaximized()) w->showNormal();
        const int top = area.top() + i * height;
        const int bottom = i == count - 1 ? area.bottom() + 1 : top + height;
        w->setGeometry(area.left(), top, area.width(), bottom - top);
    }
}

// Minimized windows in a row along the bottom, wrapping upwards when the row is full.
void frmMDI::arrangeIcons() {
    const QRect area = workspace->viewport()->rect();
    int x = area.left();
    int y = area.bottom() + 1;
    int rowHeight = 0;
    for (frmNotePad* w : documentWindows()) {
        if (!w->isMinimized()) continue;
        const QSize size = w->size();
        if (x > area.left() && x + size.width() > area.right() + 1) {
            x = area.left();
            y -= rowHeight;
            rowHeight = 0;
        }
        rowHeight = std::max(rowHeight, size.height());
        w->move(x, y - size.height());
        x += size.width();
    }
}

// ---- The frame's own menu ----

void frmMDI::mnuFNew_Click() {
    CreateBlankDocument();
}
void frmMDI::mnuFOpen_Click() {
    RunOpenCommand();
}
void frmMDI::mnuFExit_Click() {
    endJournals();
    endAtOnce();
}
void frmMDI::mnuRecentFile_Click(int index) {
    recentFileClicked(menus.mnuRecentFile, index);
}
void frmMDI::mnuOptions_Click() {
    refreshToolbarMark(menus.mnuOToolbar);
}
void frmMDI::mnuOToolbar_Click() {
    ToggleToolbar(menus.mnuOToolbar, menus.mnuOToolbar);
}
void frmMDI::mnuAbout_Click() {
    showAbout(this);
}
