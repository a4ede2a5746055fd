#include "shell/DocumentMenuBar.h"

#include "shell/MenuItems.h"

#include <QAction>
#include <QMenu>

namespace {

void addOwnFileItems(DocumentMenus& m, QMenu* file) {
    m.mnuFClose = AddItem(file, "mnuFClose", QStringLiteral("&Close"),
                          QKeySequence(QStringLiteral("Ctrl+W")));
    m.mnuFSave =
        AddItem(file, "mnuFSave", QStringLiteral("&Save"), QKeySequence(QStringLiteral("Ctrl+S")));
    m.mnuFSaveAs = AddItem(file, "mnuFSaveAs", QStringLiteral("Save &As..."));
    m.mnuFSep = AddSeparator(file, "mnuFSep");
}

void addFontMenus(DocumentMenus& m, QMenu* options) {
    m.mnuFont = AddSubMenu(options, "mnuFont", QStringLiteral("&Font Style"));
    const char* faces[] = {"FontName", "Arial", "Courier", "MS Sans Serif"};
    for (int i = 0; i < 4; ++i) {
        m.mnuFontName[i] = AddItem(m.mnuFont, "mnuFontName", QString::fromLatin1(faces[i]));
        m.mnuFontName[i]->setCheckable(true);
    }
    // Item 0 only holds the array's place.
    m.mnuFontName[0]->setVisible(false);
    m.mnuFontName[0]->setEnabled(false);
    m.mnuFontSizeMenu = AddSubMenu(options, "mnuFontSizeMenu", QStringLiteral("Font &Size"));
    const char* sizes[] = {"8", "10", "12", "14", "16"};
    for (int i = 0; i < 5; ++i) {
        m.mnuFontSize[i] = AddItem(m.mnuFontSizeMenu, "mnuFontSize", QString::fromLatin1(sizes[i]));
        m.mnuFontSize[i]->setCheckable(true);
    }
}

void addArrangeItems(DocumentMenus& m, QMenu* window) {
    m.mnuWCascade = AddItem(window, "mnuWCascade", QStringLiteral("&Cascade"));
    m.mnuWTile = AddItem(window, "mnuWTile", QStringLiteral("&Tile"));
    m.mnuWArrange = AddItem(window, "mnuWArrange", QStringLiteral("&Arrange Icons"));
    m.mnuLine = AddSeparator(window, "mnuLine");
}

void addEditMenu(DocumentMenus& m, QWidget* owner) {
    m.mnuEdit = AddMenu(owner, "mnuEdit", QStringLiteral("&Edit"));
    m.mnuECut = AddItem(m.mnuEdit, "mnuECut", QStringLiteral("Cu&t"),
                        QKeySequence(QStringLiteral("Ctrl+X")));
    m.mnuECopy = AddItem(m.mnuEdit, "mnuECopy", QStringLiteral("&Copy"),
                         QKeySequence(QStringLiteral("Ctrl+C")));
    m.mnuEPaste = AddItem(m.mnuEdit, "mnuEPaste", QStringLiteral("&Paste"),
                          QKeySequence(QStringLiteral("Ctrl+V")));
    m.mnuEDelete =
        AddItem(m.mnuEdit, "mnuEDelete", QStringLiteral("De&lete"), QKeySequence(Qt::Key_Delete));
    m.mnuESep1 = AddSeparator(m.mnuEdit, "mnuESep1");
    m.mnuESelectAll = AddItem(m.mnuEdit, "mnuESelectAll", QStringLiteral("Select &All"),
                              QKeySequence(QStringLiteral("Ctrl+A")));
    m.mnuETime = AddItem(m.mnuEdit, "mnuETime", QStringLiteral("Time/&Date"));
}

void addSearchMenu(DocumentMenus& m, QWidget* owner) {
    m.mnuSearch = AddMenu(owner, "mnuSearch", QStringLiteral("&Search"));
    m.mnuSFind = AddItem(m.mnuSearch, "mnuSFind", QStringLiteral("&Find"),
                         QKeySequence(QStringLiteral("Ctrl+F")));
    m.mnuSFindNext = AddItem(m.mnuSearch, "mnuSFindNext", QStringLiteral("Find &Next"),
                             QKeySequence(Qt::Key_F3));
}

} // namespace

DocumentMenus BuildDocumentMenus(QWidget* owner) {
    DocumentMenus m;
    OwnMenuItems own;
    own.openCaption = QStringLiteral("&Open...");
    own.afterOpen = [&m](QMenu* file) { addOwnFileItems(m, file); };
    // The recent-file separator shows once the list has an entry.
    own.recentSeparatorShown = false;
    own.afterToolbar = [&m](QMenu* options) { addFontMenus(m, options); };
    own.beforeAbout = [&m](QMenu* window) { addArrangeItems(m, window); };
    buildSharedMenus(m, owner, own);
    // Edit and Search sit between File and Options on the bar; see Bar().
    addEditMenu(m, owner);
    addSearchMenu(m, owner);
    return m;
}
