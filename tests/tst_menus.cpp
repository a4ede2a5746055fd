// Both menu bars, item by item: name, caption, shortcut and state as a new window shows them.
#include "TestSupport.h"

#include "shell/frmMDI.h"
#include "shell/frmNotePad.h"

#include <QMenu>
#include <QtTest>

class tst_menus : public QObject, EditorFixture {
    Q_OBJECT

  private slots:
    void init() { StartEditor(); }
    void cleanup() { StopEditor(); }
    void bars_data();
    void bars();
};

// One line per item: depth-first through the menus, submenus after their own item.
static void Walk(QMenu* menu, int depth, QStringList& lines) {
    const QAction* title = menu->menuAction();
    lines << QStringLiteral("%1%2 \"%3\"")
                 .arg(QString(depth * 2, u' '), title->objectName(), title->text());
    for (QAction* a : menu->actions()) {
        if (a->menu()) {
            Walk(a->menu(), depth + 1, lines);
            continue;
        }
        if (a->objectName() == QLatin1String("windowListEntry")) continue;
        QString line = QStringLiteral("%1%2 \"%3\"")
                           .arg(QString((depth + 1) * 2, u' '), a->objectName(),
                                a->isSeparator() ? QStringLiteral("-") : a->text());
        if (!a->shortcut().isEmpty()) line += u' ' + a->shortcut().toString();
        if (!a->isVisible()) line += QStringLiteral(" hidden");
        // Qt counts a hidden item as disabled: ask it in the open.
        const bool wasVisible = a->isVisible();
        a->setVisible(true);
        if (!a->isEnabled()) line += QStringLiteral(" disabled");
        a->setVisible(wasVisible);
        if (a->isChecked()) line += QStringLiteral(" checked");
        lines << line;
    }
}

void tst_menus::bars_data() {
    QTest::addColumn<bool>("document");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("document window") << true
                                     << QStringList{
                                            "mnuFile \"&File\"",
                                            "  mnuFNew \"&New\" Ctrl+N",
                                            "  mnuFOpen \"&Open...\" Ctrl+O",
                                            "  mnuFClose \"&Close\" Ctrl+W",
                                            "  mnuFSave \"&Save\" Ctrl+S",
                                            "  mnuFSaveAs \"Save &As...\"",
                                            "  mnuFSep \"-\"",
                                            "  mnuFExit \"E&xit\" Ctrl+Q",
                                            "  mnuRecentFile \"-\" hidden",
                                            "  mnuRecentFile \"RecentFile1\" hidden",
                                            "  mnuRecentFile \"RecentFile2\" hidden",
                                            "  mnuRecentFile \"RecentFile3\" hidden",
                                            "  mnuRecentFile \"RecentFile4\" hidden",
                                            "mnuEdit \"&Edit\"",
                                            "  mnuECut \"Cu&t\" Ctrl+X",
                                            "  mnuECopy \"&Copy\" Ctrl+C",
                                            "  mnuEPaste \"&Paste\" Ctrl+V",
                                            "  mnuEDelete \"De&lete\" Del",
                                            "  mnuESep1 \"-\"",
                                            "  mnuESelectAll \"Select &All\" Ctrl+A",
                                            "  mnuETime \"Time/&Date\"",
                                            "mnuSearch \"&Search\"",
                                            "  mnuSFind \"&Find\" Ctrl+F",
                                            "  mnuSFindNext \"Find &Next\" F3",
                                            "mnuOptions \"&Options\"",
                                            "  mnuOToolbar \"&Toolbar\"",
                                            "  mnuFont \"&Font Style\"",
                                            "    mnuFontName \"FontName\" hidden disabled",
                                            "    mnuFontName \"Arial\" checked",
                                            "    mnuFontName \"Courier\"",
                                            "    mnuFontName \"MS Sans Serif\"",
                                            "  mnuFontSizeMenu \"Font &Size\"",
                                            "    mnuFontSize \"8\"",
                                            "    mnuFontSize \"10\" checked",
                                            "    mnuFontSize \"12\"",
                                            "    mnuFontSize \"14\"",
                                            "    mnuFontSize \"16\"",
                                            "mnuWindow \"&Window\"",
                                            "  mnuWCascade \"&Cascade\"",
                                            "  mnuWTile \"&Tile\"",
                                            "  mnuWArrange \"&Arrange Icons\"",
                                            "  mnuLine \"-\"",
                                            "  mnuAbout \"About &Ludwen...\"",
                                        };
    QTest::newRow("frame") << false
                           << QStringList{
                                  "mnuFile \"&File\"",
                                  "  mnuFNew \"&New\" Ctrl+N",
                                  "  mnuFOpen \"&Open\" Ctrl+O",
                                  "  mnuFileSpace \"-\"",
                                  "  mnuFExit \"E&xit\" Ctrl+Q",
                                  "  mnuSeparator \"-\"",
                                  "  mnuRecentFile \"-\"",
                                  "  mnuRecentFile \"RecentFile1\" hidden",
                                  "  mnuRecentFile \"RecentFile2\" hidden",
                                  "  mnuRecentFile \"RecentFile3\" hidden",
                                  "  mnuRecentFile \"RecentFile4\" hidden",
                                  "mnuOptions \"&Options\"",
                                  "  mnuOToolbar \"&Toolbar\"",
                                  "mnuWindow \"&Window\"",
                                  "  mnuAbout \"About &Ludwen...\"",
                              };
}

void tst_menus::bars() {
    QFETCH(bool, document);
    QFETCH(QStringList, expected);
    QStringList lines;
    const QList<QMenu*> bar = document ? frame->ActiveDocument()->Menus.Bar() : frame->Menus.Bar();
    for (QMenu* menu : bar)
        Walk(menu, 0, lines);
    QCOMPARE(lines, expected);
    // The frame's File menu ends in two separator lines, both drawn.
    if (!document) QVERIFY(!frame->Menus.mnuFile->separatorsCollapsible());
}

QTEST_MAIN(tst_menus)
#include "tst_menus.moc"
