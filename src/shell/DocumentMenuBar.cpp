/*
 * Builds the document menus and gives a window its own copies of some items. buildDocumentMenus
 * sets hooks, lets buildSharedMenus run each one where its items belong, then makes Edit and
 * Search. ownItemFields fixes one order for the items a window holds itself; ownItems reads and
 * ownDocumentMenus replaces in that order, so equal indexes mean matching items.
 */
#include "shell/DocumentMenuBar.h"

#include "shell/MenuItems.h"

#include <QAction>
#include <QMenu>

namespace {

// Runs as the afterOpen hook, so these land between Open and Exit. Close, Save and Save As are
// also copied for each window; the separator stays shared.
void addOwnFileItems(DocumentMenus& m, QMenu* file) {
    m.mnuFClose = addItem(file, "mnuFClose", QStringLiteral("&Close"),
                          QKeySequence(QStringLiteral("Ctrl+W")));
    m.mnuFSave =
        addItem(file, "mnuFSave", QStringLiteral("&Save"), QKeySequence(QStringLiteral("Ctrl+S")));
    m.mnuFSaveAs = addItem(file, "mnuFSaveAs", QStringLiteral("Save &As..."));
    m.mnuFSep = addSeparator(file, "mnuFSep");
}

void addFontMenus(DocumentMenus& m, QMenu* options) {
    m.mnuFont = addSubMenu(options, "mnuFont", QStringLiteral("&Font Style"));
    // The faces a user can pick start at index 1: Arial is 1, Courier 2 and MS Sans Serif 3.
    const char* faces[] = {"FontName", "Arial", "Courier", "MS Sans Serif"};
    for (int i = 0; i < 4; ++i) {
        m.mnuFontName[i] = addItem(m.mnuFont, "mnuFontName", QString::fromLatin1(faces[i]));
        m.mnuFontName[i]->setCheckable(true);
    }
    // Item 0 only holds the array's place.
    m.mnuFontName[0]->setVisible(false);
    m.mnuFontName[0]->setEnabled(false);
    m.mnuFontSizeMenu = addSubMenu(options, "mnuFontSizeMenu", QStringLiteral("Font &Size"));
    // Sizes have no placeholder: index 0 is 8 and index 4 is 16.
    const char* sizes[] = {"8", "10", "12", "14", "16"};
    for (int i = 0; i < 5; ++i) {
        m.mnuFontSize[i] = addItem(m.mnuFontSizeMenu, "mnuFontSize", QString::fromLatin1(sizes[i]));
        m.mnuFontSize[i]->setCheckable(true);
    }
}

// Runs as the beforeAbout hook, so the closing separator divides these items from About.
void addArrangeItems(DocumentMenus& m, QMenu* window) {
    m.mnuWCascade = addItem(window, "mnuWCascade", QStringLiteral("&Cascade"));
    m.mnuWTile = addItem(window, "mnuWTile", QStringLiteral("&Tile"));
    m.mnuWArrange = addItem(window, "mnuWArrange", QStringLiteral("&Arrange Icons"));
    m.mnuLine = addSeparator(window, "mnuLine");
}

void addEditMenu(DocumentMenus& m, QWidget* owner) {
    m.mnuEdit = addMenu(owner, "mnuEdit", QStringLiteral("&Edit"));
    m.mnuECut = addItem(m.mnuEdit, "mnuECut", QStringLiteral("Cu&t"),
                        QKeySequence(QStringLiteral("Ctrl+X")));
    m.mnuECopy = addItem(m.mnuEdit, "mnuECopy", QStringLiteral("&Copy"),
                         QKeySequence(QStringLiteral("Ctrl+C")));
    m.mnuEPaste = addItem(m.mnuEdit, "mnuEPaste", QStringLiteral("&Paste"),
                          QKeySequence(QStringLiteral("Ctrl+V")));
    m.mnuEDelete =
        addItem(m.mnuEdit, "mnuEDelete", QStringLiteral("De&lete"), QKeySequence(Qt::Key_Delete));
    m.mnuESep1 = addSeparator(m.mnuEdit, "mnuESep1");
    m.mnuESelectAll = addItem(m.mnuEdit, "mnuESelectAll", QStringLiteral("Select &All"),
                              QKeySequence(QStringLiteral("Ctrl+A")));
    // The one Edit item that ownItemFields lists, so a window gets its own copy; the others are
    // shared.
    m.mnuETime = addItem(m.mnuEdit, "mnuETime", QStringLiteral("Time/&Date"));
}

void addSearchMenu(DocumentMenus& m, QWidget* owner) {
    m.mnuSearch = addMenu(owner, "mnuSearch", QStringLiteral("&Search"));
    m.mnuSFind = addItem(m.mnuSearch, "mnuSFind", QStringLiteral("&Find"),
                         QKeySequence(QStringLiteral("Ctrl+F")));
    m.mnuSFindNext = addItem(m.mnuSearch, "mnuSFindNext", QStringLiteral("Find &Next"),
                             QKeySequence(Qt::Key_F3));
}

} // namespace

DocumentMenus buildDocumentMenus(QWidget* owner) {
    DocumentMenus m;
    OwnMenuItems own;
    own.openCaption = QStringLiteral("&Open...");
    // The hooks write into m by reference, which works because buildSharedMenus runs them before
    // it returns.
    own.afterOpen = [&m](QMenu* file) { addOwnFileItems(m, file); };
    // The recent-file separator shows once the list has an entry.
    own.recentSeparatorShown = false;
    own.afterToolbar = [&m](QMenu* options) { addFontMenus(m, options); };
    own.beforeAbout = [&m](QMenu* window) { addArrangeItems(m, window); };
    buildSharedMenus(m, owner, own);
    // Edit and Search sit between File and Options on the bar; see bar().
    addEditMenu(m, owner);
    addSearchMenu(m, owner);
    return m;
}

// The result points at the fields inside m, so it can be used only while that same struct exists.
std::array<QAction**, kOwnItemCount> ownItemFields(DocumentMenus& m) {
    std::array<QAction**, kOwnItemCount> items{&m.mnuFClose, &m.mnuFSave, &m.mnuFSaveAs,
                                               &m.mnuETime,  &m.mnuSFind, &m.mnuSFindNext};
    // Places 0 to 5 are filled above; the faces take 6 to 9 and the sizes 10 to 14, which makes
    // 15. Another own item needs a place here and a higher kOwnItemCount.
    std::size_t next = 6;
    for (QAction*& item : m.mnuFontName)
        items[next++] = &item;
    for (QAction*& item : m.mnuFontSize)
        items[next++] = &item;
    return items;
}

std::array<QAction*, kOwnItemCount> ownItems(const DocumentMenus& m) {
    // ownItemFields needs a struct it may write to. The copy holds the same QAction pointers, so
    // the result still names the items of m.
    DocumentMenus copy = m;
    std::array<QAction*, kOwnItemCount> items{};
    const std::array<QAction**, kOwnItemCount> fields = ownItemFields(copy);
    for (std::size_t i = 0; i < items.size(); ++i)
        items[i] = *fields[i];
    return items;
}

DocumentMenus ownDocumentMenus(const DocumentMenus& bar, QObject* window) {
    // Starts with the bar's pointers, so whatever the loop does not replace stays shared with the
    // bar.
    DocumentMenus own = bar;
    for (QAction** field : ownItemFields(own))
        *field = copyItem(*field, window);
    // copyItem does not carry the enabled state over, so item 0 is disabled again here.
    own.mnuFontName[0]->setEnabled(false);
    return own;
}

// No shortcut is copied, so the key stays with the source item alone.
QAction* copyItem(const QAction* item, QObject* owner) {
    auto* copy = new QAction(item->text(), owner);
    copy->setObjectName(item->objectName());
    copy->setSeparator(item->isSeparator());
    copy->setCheckable(item->isCheckable());
    copy->setChecked(item->isChecked());
    for (const QByteArray& name : item->dynamicPropertyNames())
        copy->setProperty(name, item->property(name));
    copy->setVisible(item->isVisible());
    return copy;
}
