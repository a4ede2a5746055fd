#include "shell/DocumentMenuBar.h"

#include "shell/MenuItems.h"

#include <QAction>
#include <QMenu>

DocumentMenus BuildDocumentMenus(QWidget* owner) {
    DocumentMenus m;
    m.mnuFile = AddMenu(owner, "mnuFile", QStringLiteral("&File"));
    m.mnuFNew = AddItem(m.mnuFile, "mnuFNew", QStringLiteral("&New"),
                        QKeySequence(QStringLiteral("Ctrl+N")));
    m.mnuFOpen = AddItem(m.mnuFile, "mnuFOpen", QStringLiteral("&Open..."),
                         QKeySequence(QStringLiteral("Ctrl+O")));
    m.mnuFClose = AddItem(m.mnuFile, "mnuFClose", QStringLiteral("&Close"),
                          QKeySequence(QStringLiteral("Ctrl+W")));
    m.mnuFSave = AddItem(m.mnuFile, "mnuFSave", QStringLiteral("&Save"),
                         QKeySequence(QStringLiteral("Ctrl+S")));
    m.mnuFSaveAs = AddItem(m.mnuFile, "mnuFSaveAs", QStringLiteral("Save &As..."));
    m.mnuFSep = AddSeparator(m.mnuFile, "mnuFSep");
    m.mnuFExit = AddItem(m.mnuFile, "mnuFExit", QStringLiteral("E&xit"),
                         QKeySequence(QStringLiteral("Ctrl+Q")));
    m.mnuRecentFile = AddRecentFileItems(m.mnuFile, false);
    m.mnuFile->setSeparatorsCollapsible(false);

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

    m.mnuSearch = AddMenu(owner, "mnuSearch", QStringLiteral("&Search"));
    m.mnuSFind = AddItem(m.mnuSearch, "mnuSFind", QStringLiteral("&Find"),
                         QKeySequence(QStringLiteral("Ctrl+F")));
    m.mnuSFindNext = AddItem(m.mnuSearch, "mnuSFindNext", QStringLiteral("Find &Next"),
                             QKeySequence(Qt::Key_F3));

    m.mnuOptions = AddMenu(owner, "mnuOptions", QStringLiteral("&Options"));
    m.mnuOToolbar = AddItem(m.mnuOptions, "mnuOToolbar", QStringLiteral("&Toolbar"));
    m.mnuOToolbar->setCheckable(true);
    m.mnuFont = AddSubMenu(m.mnuOptions, "mnuFont", QStringLiteral("&Font Style"));
    const char* faces[] = {"FontName", "Arial", "Courier", "MS Sans Serif"};
    for (int i = 0; i < 4; ++i) {
        m.mnuFontName[i] = AddItem(m.mnuFont, "mnuFontName", QString::fromLatin1(faces[i]));
        m.mnuFontName[i]->setCheckable(true);
    }
    // Item 0 only holds the array's place.
    m.mnuFontName[0]->setVisible(false);
    m.mnuFontName[0]->setEnabled(false);
    m.mnuFontSizeMenu = AddSubMenu(m.mnuOptions, "mnuFontSizeMenu", QStringLiteral("Font &Size"));
    const char* sizes[] = {"8", "10", "12", "14", "16"};
    for (int i = 0; i < 5; ++i) {
        m.mnuFontSize[i] = AddItem(m.mnuFontSizeMenu, "mnuFontSize", QString::fromLatin1(sizes[i]));
        m.mnuFontSize[i]->setCheckable(true);
    }

    m.mnuWindow = AddMenu(owner, "mnuWindow", QStringLiteral("&Window"));
    m.mnuWCascade = AddItem(m.mnuWindow, "mnuWCascade", QStringLiteral("&Cascade"));
    m.mnuWTile = AddItem(m.mnuWindow, "mnuWTile", QStringLiteral("&Tile"));
    m.mnuWArrange = AddItem(m.mnuWindow, "mnuWArrange", QStringLiteral("&Arrange Icons"));
    m.mnuLine = AddSeparator(m.mnuWindow, "mnuLine");
    m.mnuAbout = AddItem(m.mnuWindow, "mnuAbout", QStringLiteral("About &Ludwen..."));
    return m;
}
