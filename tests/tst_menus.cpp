// Both menu bars, item by item: name, caption, shortcut and state as a new window shows them;
// and the items both bars share, reached through the fields the rest of the program uses.
#include "FileTestHelpers.h"
#include "TestSupport.h"

#include "files/RecentFiles.h"
#include "platform/Settings.h"
#include "shell/frmMDI.h"
#include "shell/frmNotePad.h"
#include "view/Toolbar.h"

#include <QAccessible>
#include <QMenu>
#include <QMenuBar>
#include <QProxyStyle>
#include <QStyleOptionMenuItem>
#include <QtTest>

// Qt Test calls init and cleanup around each data row, not just around each function, so a row
// that closes the document or hides the toolbar is followed by stopEditor and then startEditor
// before the next one runs. QObject has to stay the first base class, because moc requires it;
// EditorFixture supplies frame, document, dialogs and sandbox to the tests.
class tst_menus : public QObject, EditorFixture {
    Q_OBJECT

  private slots:
    void init() { startEditor(); }
    void cleanup() { stopEditor(); }
    void bars_data();
    void bars();
    void sharedFields_data();
    void sharedFields();
    void sharedItemRunsOnce_data();
    void sharedItemRunsOnce();
    void screenReaderHearsTheShownItems_data();
    void screenReaderHearsTheShownItems();
    void windowListIsDrawnAsAChoice();
    void accessKeysOpenTheirMenus_data();
    void accessKeysOpenTheirMenus();
};

// One line per item: depth-first through the menus, submenus after their own item.
static void walk(QMenu* menu, int depth, QStringList& lines) {
    // The heading line comes from the action that stands for the menu in its parent, so a menu on
    // the bar and a submenu print alike. The name checked is therefore the action's own object
    // name, while sharedFields compares the menu's. Only name and caption are printed for a menu,
    // no state.
    const QAction* title = menu->menuAction();
    lines << QStringLiteral("%1%2 \"%3\"")
                 .arg(QString(depth * 2, u' '), title->objectName(), title->text());
    for (QAction* a : menu->actions()) {
        // The recursive call prints the submenu's own line, so the loop must skip it here or it
        // would appear twice. Depth grows by one: "mnuFont" is indented by two spaces, its
        // "mnuFontName" items by four.
        if (a->menu()) {
            walk(a->menu(), depth + 1, lines);
            continue;
        }
        // Entries that stand for open windows are left out, so the expected lists describe just
        // the fixed items and don't depend on which documents are open.
        if (a->objectName() == QLatin1String("windowListEntry")) continue;
        QString line = QStringLiteral("%1%2 \"%3\"")
                           .arg(QString((depth + 1) * 2, u' '), a->objectName(),
                                a->isSeparator() ? QStringLiteral("-") : a->text());
        // The suffixes are added in a fixed order: shortcut, hidden, disabled, checked. The
        // expected strings rely on it, as in "FontName" hidden disabled.
        if (!a->shortcut().isEmpty()) line += u' ' + a->shortcut().toString();
        if (!a->isVisible()) line += QStringLiteral(" hidden");
        // Qt counts a hidden item as disabled: ask it in the open.
        const bool wasVisible = a->isVisible();
        // The item really is shown for a moment, so " hidden" has to be worked out before this
        // line, and the old visibility put back after the enabled check. Left visible, a
        // placeholder would show in the menu from then on.
        a->setVisible(true);
        if (!a->isEnabled()) line += QStringLiteral(" disabled");
        a->setVisible(wasVisible);
        if (a->isChecked()) line += QStringLiteral(" checked");
        lines << line;
    }
}

// The document column picks the bar and the expected column holds what walk must produce for it,
// in order. Object names repeat: the separator above the recent files and the four entries below
// it are all mnuRecentFile, so position and caption tell them apart.
void tst_menus::bars_data() {
    QTest::addColumn<bool>("document");
    QTest::addColumn<QStringList>("expected");
    // With no recent file stored, the separator above the entries is hidden together with them, so
    // on screen the File menu ends at Exit. One font and one size are checked from the start,
    // Arial and 10.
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
    // The frame's bar has no Edit or Search menu, and its Open caption has no dots. Here the
    // mnuRecentFile separator stays visible while the four entries are hidden, so it stands
    // directly under mnuSeparator.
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
    // Both bars are read from the objects that hold them, not from the menu bar widget, so the
    // frame's row needs no document closed first.
    const QList<QMenu*> bar = document ? documentBar().bar() : frame->menus.bar();
    for (QMenu* menu : bar)
        walk(menu, 0, lines);
    QCOMPARE(lines, expected);
    // The frame's File menu ends in two separator lines, both drawn.
    if (!document) QVERIFY(!frame->menus.mnuFile->separatorsCollapsible());
}

// The shared part of the bar on screen: the active document's, or the frame's own.
static const SharedMenus& sharedPartOnScreen(frmMDI& frame, bool document) {
    // The result refers to the live menus and is no copy. A caller who wants the frame's part
    // closes the document first, so that the fields match the bar the mouse or the index lookups
    // will use.
    if (document) return documentBar();
    return frame.menus;
}

// Closes the only document, so that the frame's own bar is on screen.
static void closeOnlyDocument(frmMDI& frame) {
    // The document is closed through its own Close item, the same path a user takes. The
    // comparison then proves the bar has changed over before the caller looks up positions or
    // clicks on it.
    documentBar().mnuFClose->trigger();
    QCOMPARE(frame.menusOnScreen(), frame.menus.bar());
}

// Each field of the shared part: the item of that name at its place on the bar on screen.
void tst_menus::sharedFields_data() {
    // Each expected line reads: field, container, position in it, caption, then shortcut and
    // hidden state. Positions count separators and hidden items too. In the document's File menu
    // the separator is item 5, so Exit is 6, and mnuRecentFile[0] to [4] take 7 to 11.
    QTest::addColumn<bool>("document");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("document window") << true
                                     << QStringList{
                                            "mnuFile: bar 0 \"&File\"",
                                            "mnuFNew: mnuFile 0 \"&New\" Ctrl+N",
                                            "mnuFOpen: mnuFile 1 \"&Open...\" Ctrl+O",
                                            "mnuFExit: mnuFile 6 \"E&xit\" Ctrl+Q",
                                            "mnuRecentFile[0]: mnuFile 7 \"-\" hidden",
                                            "mnuRecentFile[1]: mnuFile 8 \"RecentFile1\" hidden",
                                            "mnuRecentFile[4]: mnuFile 11 \"RecentFile4\" hidden",
                                            "mnuOptions: bar 3 \"&Options\"",
                                            "mnuOToolbar: mnuOptions 0 \"&Toolbar\"",
                                            "mnuWindow: bar 4 \"&Window\"",
                                            "mnuAbout: mnuWindow 4 \"About &Ludwen...\"",
                                        };
    // Without Edit and Search, Options moves from place 3 on the bar to 1, and Window from 4 to 2.
    // In the File menu Exit is item 3 and mnuSeparator item 4, so the recent files run from 5 to
    // 9.
    QTest::newRow("frame") << false
                           << QStringList{
                                  "mnuFile: bar 0 \"&File\"",
                                  "mnuFNew: mnuFile 0 \"&New\" Ctrl+N",
                                  "mnuFOpen: mnuFile 1 \"&Open\" Ctrl+O",
                                  "mnuFExit: mnuFile 3 \"E&xit\" Ctrl+Q",
                                  "mnuRecentFile[0]: mnuFile 5 \"-\"",
                                  "mnuRecentFile[1]: mnuFile 6 \"RecentFile1\" hidden",
                                  "mnuRecentFile[4]: mnuFile 9 \"RecentFile4\" hidden",
                                  "mnuOptions: bar 1 \"&Options\"",
                                  "mnuOToolbar: mnuOptions 0 \"&Toolbar\"",
                                  "mnuWindow: bar 2 \"&Window\"",
                                  "mnuAbout: mnuWindow 0 \"About &Ludwen...\"",
                              };
}

void tst_menus::sharedFields() {
    QFETCH(bool, document);
    QFETCH(QStringList, expected);
    // Closing has to come before the two lookups below. Taken earlier, the list of bar actions
    // would be the document's, and indexOf would give -1 for each of the frame's menus.
    if (!document) closeOnlyDocument(*frame);
    const SharedMenus& m = sharedPartOnScreen(*frame, document);
    const QList<QAction*> bar = frame->menuBar()->actions();
    QStringList lines;
    // The null check comes first because the lines below it dereference the menu; its message
    // names the field that is not set. A failing check leaves only the lambda, so the later fields
    // are still looked at.
    const auto menuLine = [&](const char* field, QMenu* menu) {
        QVERIFY2(menu, field);
        lines << QStringLiteral("%1: bar %2 \"%3\"")
                     .arg(QLatin1String(field))
                     .arg(bar.indexOf(menu->menuAction()))
                     .arg(menu->title());
        QCOMPARE(menu->objectName(), QLatin1String(field));
    };
    // A field that points to an item of some other menu gives index -1, which then shows up in the
    // line and fails the final comparison. This ties each field to its exact place, not just to an
    // item with the right caption.
    const auto itemLine = [&](const QString& field, QMenu* menu, QAction* item) {
        QVERIFY2(item, qPrintable(field));
        // The two-string arg fills %1 and %2 in one pass; each later arg fills the lowest place
        // marker left, so the index lands in %3 and the caption in %4.
        QString line = QStringLiteral("%1: %2 %3 \"%4\"")
                           .arg(field, menu->objectName())
                           .arg(menu->actions().indexOf(item))
                           .arg(item->isSeparator() ? QStringLiteral("-") : item->text());
        if (!item->shortcut().isEmpty()) line += u' ' + item->shortcut().toString();
        if (!item->isVisible()) line += QStringLiteral(" hidden");
        lines << line;
        // All five recent-file items share one object name, so the index is cut off before
        // comparing: "mnuRecentFile[4]" becomes "mnuRecentFile". A field without a bracket is left
        // whole.
        QCOMPARE(item->objectName(), QString(field).section(u'[', 0, 0));
    };
    menuLine("mnuFile", m.mnuFile);
    itemLine(QStringLiteral("mnuFNew"), m.mnuFile, m.mnuFNew);
    itemLine(QStringLiteral("mnuFOpen"), m.mnuFile, m.mnuFOpen);
    itemLine(QStringLiteral("mnuFExit"), m.mnuFile, m.mnuFExit);
    // Index 0 is the separator, 1 the first entry and 4 the last, which pins both ends of the
    // array. Adding an index here needs a matching line in both expected lists.
    for (int i : {0, 1, 4})
        itemLine(QStringLiteral("mnuRecentFile[%1]").arg(i), m.mnuFile, m.mnuRecentFile[i]);
    menuLine("mnuOptions", m.mnuOptions);
    itemLine(QStringLiteral("mnuOToolbar"), m.mnuOptions, m.mnuOToolbar);
    menuLine("mnuWindow", m.mnuWindow);
    itemLine(QStringLiteral("mnuAbout"), m.mnuWindow, m.mnuAbout);
    QCOMPARE(lines, expected);
}

namespace {
// What a click is expected to bring about. The values travel through the data table as int, so the
// column needs no metatype for this enum.
enum SharedEffect { NewWindow, OpenDialog, OpensRecent, TogglesToolbar };
}

// A click on a shared item, from the bar on screen with the mouse, runs its command once: the
// wiring is connected once for each window, to that window's handler, and each recent-file item
// to its own index.
void tst_menus::sharedItemRunsOnce_data() {
    // Five clicks on each of two bars make ten rows. recentIndex counts only for OpensRecent;
    // there it starts at 1, because mnuRecentFile[0] is the separator, and the other rows put 0 in
    // its place.
    QTest::addColumn<bool>("document");
    QTest::addColumn<int>("effect");
    QTest::addColumn<int>("recentIndex");
    for (const bool document : {true, false}) {
        const char* bar = document ? "document window" : "frame";
        QTest::addRow("%s: New", bar) << document << int(NewWindow) << 0;
        QTest::addRow("%s: Open", bar) << document << int(OpenDialog) << 0;
        // The first and the last entry are both clicked: if the items were all wired to one index,
        // one of these two rows would open the wrong file.
        QTest::addRow("%s: recent file 1", bar) << document << int(OpensRecent) << 1;
        QTest::addRow("%s: recent file 4", bar) << document << int(OpensRecent) << 4;
        QTest::addRow("%s: Toolbar", bar) << document << int(TogglesToolbar) << 0;
    }
}

// Opens the menu by its title on the frame's bar and clicks the item, as a user does.
static void clickItem(frmMDI& frame, QMenu* menu, QAction* item) {
    QMenuBar* bar = frame.menuBar();
    // A title that is not on this bar has an empty rectangle, so the check below also catches a
    // menu taken from the bar that is not on screen.
    const QRect title = bar->actionGeometry(menu->menuAction());
    QVERIFY(!title.isEmpty());
    QTest::mouseClick(bar, Qt::LeftButton, {}, title.center());
    QTRY_VERIFY(menu->isVisible());
    // The item's place is asked for once the menu is up. A hidden item has no rectangle, so the
    // emptiness check makes sure the mouse could really reach it.
    const QRect place = menu->actionGeometry(item);
    QVERIFY(!place.isEmpty());
    QTest::mouseClick(menu, Qt::LeftButton, {}, place.center());
    // Waiting for the popup to go means the checks that follow don't run with a menu still open
    // over the window.
    QTRY_VERIFY(!menu->isVisible());
}

void tst_menus::sharedItemRunsOnce() {
    QFETCH(bool, document);
    QFETCH(int, effect);
    QFETCH(int, recentIndex);
    // Four real files are written and stored as the recent list before ShowRecentFiles is called,
    // so that the entries have paths to show and a click on one has a file to open.
    QStringList paths;
    for (int i = 1; i <= 4; ++i) {
        paths << sandbox->path(QStringLiteral("recent%1.txt").arg(i));
        QVERIFY(writeBytes(paths.back(), "text"));
        QVERIFY(WriteSetting(QStringLiteral("Brantel"), QStringLiteral("Recent Files"),
                             QStringLiteral("RecentFile%1").arg(i), paths.back()));
    }
    ShowRecentFiles();
    QVERIFY(QTest::qWaitForWindowActive(frame.get()));
    if (!document) closeOnlyDocument(*frame);
    const SharedMenus& m = sharedPartOnScreen(*frame, document);
    // Counted after the document may have been closed, so the frame's rows start from 0 and the
    // document's from 1. New must then end at 1 or 2.
    const int before = static_cast<int>(frame->documentWindows().size());
    QVERIFY(!frame->toolbar->isHidden());

    switch (effect) {
    case NewWindow:
        clickItem(*frame, m.mnuFile, m.mnuFNew);
        break;
    case OpenDialog:
        clickItem(*frame, m.mnuFile, m.mnuFOpen);
        break;
    case OpensRecent:
        clickItem(*frame, m.mnuFile, m.mnuRecentFile[recentIndex]);
        break;
    case TogglesToolbar:
        clickItem(*frame, m.mnuOptions, m.mnuOToolbar);
        break;
    }
    // A check that fails inside clickItem or closeOnlyDocument returns from that helper alone.
    // Stopping here keeps the first failure from being followed by others that merely result from
    // it.
    if (QTest::currentTestFailed()) return;

    const int after = static_cast<int>(frame->documentWindows().size());
    // A handler connected twice would give before + 2. Open is expected to add no window, only one
    // entry in the recorded file dialogs.
    QCOMPARE(after, before + (effect == NewWindow || effect == OpensRecent ? 1 : 0));
    QCOMPARE(dialogs->files.size(), effect == OpenDialog ? 1 : 0);
    // paths counts from 0 and the menu entries from 1: a click on mnuRecentFile[4] must open
    // paths[3], which is recent4.txt.
    if (effect == OpensRecent)
        QCOMPARE(frame->activeDocument()->filePath(), paths[recentIndex - 1]);
    // The toolbar was visible before the switch, so a command that ran twice would hide it and
    // show it again. Finding it hidden after the Toolbar click rules that out, and the other
    // commands must leave it as it was.
    QCOMPARE(frame->toolbar->isHidden(), effect == TogglesToolbar);
    if (effect == TogglesToolbar) QVERIFY(!m.mnuOToolbar->isChecked());
    QVERIFY(dialogs->messages.isEmpty());
    QCOMPARE(sandbox->endCount, 0);
}

// The menus as a screen reader walks them from the bar on screen: one line per item, its name
// ("-" a separator), submenus under their item. A line tells what is wrong where an item cannot
// be reached back from its menu at its own place, or is not one the menu shows.
static void hear(QAccessibleInterface* menu, int depth, QStringList& lines) {
    for (int i = 0; i < menu->childCount(); ++i) {
        QAccessibleInterface* item = menu->child(i);
        // A missing child gives a null action, and the condition below tests that first, so item
        // is not used when it is null. The rest checks the round trip: child(i) must be found
        // again at i, and must name this menu as its parent.
        auto* action = item ? qobject_cast<QAction*>(item->object()) : nullptr;
        if (!action || menu->indexOfChild(item) != i || item->parent() != menu ||
            !action->isVisible()) {
            lines << QStringLiteral("item %1 out of place").arg(i);
            continue;
        }
        // A separator is known by its role and printed as "-". Other names come from the
        // accessible text, which has no access-key mark: the caption "&New" is heard as "New".
        const bool separator = item->role() == QAccessible::Separator;
        lines << QString(depth * 2, u' ') +
                     (separator ? QStringLiteral("-") : item->text(QAccessible::Name));
        // An item with a submenu has exactly one child, the menu itself, so the recursion starts
        // at that child and not at the item. Its entries are indented two spaces more, which gives
        // "Font Style" followed by "  Arial".
        if (item->childCount() == 1) hear(item->child(0), depth + 1, lines);
    }
}

void tst_menus::screenReaderHearsTheShownItems_data() {
    QTest::addColumn<bool>("document");
    QTest::addColumn<bool>("recent");
    QTest::addColumn<QStringList>("file"); // the File menu; RECENT stands for the stored path
    QTest::addColumn<QStringList>("options");
    const QStringList documentOptions{
        "Toolbar", "Font Style", "  Arial", "  Courier", "  MS Sans Serif", "Font Size", "  8",
        "  10",    "  12",       "  14",    "  16"};
    // With no recent file the document's File menu ends at Exit, while a stored one brings in both
    // the separator and the path. The one open document adds no window entry.
    QTest::newRow("document window")
        << true << false
        << QStringList{"New", "Open...", "Close", "Save", "Save As...", "-", "Exit"}
        << documentOptions;
    QTest::newRow("document window with a recent file")
        << true << true
        << QStringList{"New", "Open...", "Close", "Save", "Save As...", "-", "Exit", "-", "RECENT"}
        << documentOptions;
    // The frame shows both separators after Exit with or without a recent file, so storing one
    // adds just the path.
    QTest::newRow("frame") << false << false << QStringList{"New", "Open", "-", "Exit", "-", "-"}
                           << QStringList{"Toolbar"};
    QTest::newRow("frame with a recent file")
        << false << true << QStringList{"New", "Open", "-", "Exit", "-", "-", "RECENT"}
        << QStringList{"Toolbar"};
}

// The placeholders ("RecentFile1" to "RecentFile4" while the list is short, "FontName") and
// the hidden separator are not there at all.
void tst_menus::screenReaderHearsTheShownItems() {
    QFETCH(bool, document);
    QFETCH(bool, recent);
    QFETCH(QStringList, file);
    QFETCH(QStringList, options);
    // The ampersand in the name is deliberate: in a menu caption a single one marks the access
    // key, yet the name heard must be the path with its "&" intact.
    const QString path = sandbox->path(QStringLiteral("notes & more.txt"));
    if (recent) {
        QVERIFY(writeBytes(path, "text"));
        QVERIFY(WriteSetting(QStringLiteral("Brantel"), QStringLiteral("Recent Files"),
                             QStringLiteral("RecentFile1"), path));
        ShowRecentFiles();
        // The sandbox path is known only at run time, so the data rows carry a marker instead. The
        // replacement works on parts of strings, so no other caption in these lists may contain
        // the word RECENT.
        file.replaceInStrings(QStringLiteral("RECENT"), path);
    }
    if (!document) closeOnlyDocument(*frame);
    QAccessibleInterface* bar = QAccessible::queryAccessibleInterface(frame->menuBar());
    QVERIFY(bar);
    // Maps a title as heard, such as "File", to the lines of its menu. The index operator adds an
    // empty list on first use, and hear appends to it in place.
    QMap<QString, QStringList> heard;
    for (int i = 0; i < bar->childCount(); ++i) {
        QAccessibleInterface* title = bar->child(i);
        // Each title must have its menu as its single child although no menu has been opened: the
        // whole walk is done on closed menus.
        QVERIFY(title && title->childCount() == 1);
        QAccessibleInterface* menu = title->child(0);
        QCOMPARE(menu->role(), QAccessible::PopupMenu);
        QCOMPARE(menu->parent(), title);
        hear(menu, 0, heard[title->text(QAccessible::Name)]);
    }
    // A menu that was not found yields an empty list here and so fails. These two menus are the
    // ones with placeholders: the recent files in File, "FontName" in the font submenu of Options.
    QCOMPARE(heard.value(QStringLiteral("File")), file);
    QCOMPARE(heard.value(QStringLiteral("Options")), options);
}

namespace {
// Keeps how each menu item was last drawn: as a check box, as one of a choice, and its mark.
class DrawnItems : public QProxyStyle {
  public:
    mutable QMap<QString, QStyleOptionMenuItem::CheckType> kinds;
    mutable QMap<QString, bool> marks;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
        // The cast gives null for an option of another type, so item can be read only inside this
        // branch. The drawing is passed on to the base style in either case, and the menu looks as
        // it would without this class.
        if (auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
            element == CE_MenuItem && item) {
            kinds[item->text] = item->checkType;
            marks[item->text] = item->checked;
        }
        QProxyStyle::drawControl(element, option, painter, widget);
    }
};
} // namespace

// One entry of the window list is the active window: the entries draw as a choice among them,
// and choosing one still brings its window to the front.
void tst_menus::windowListIsDrawnAsAChoice() {
    QVERIFY(QTest::qWaitForWindowActive(frame.get()));
    frmNotePad* first = frame->activeDocument();
    // The text area gets the focus and Ctrl+N is sent to it, so the second document is made
    // through the shortcut. The check that second differs from first proves that a new window
    // really became the active one.
    first->Text1->setFocus();
    QTest::keyClick(first->Text1, Qt::Key_N, Qt::ControlModifier);
    frmNotePad* second = frame->activeDocument();
    QVERIFY(second != first);
    QMenu* file = documentBar().mnuFile;
    // setStyle doesn't take ownership, so the style is made a child of the menu and is deleted
    // with it. It is set before the menu opens, so that the first drawing is already recorded.
    auto* drawn = new DrawnItems;
    drawn->setParent(file);
    file->setStyle(drawn);

    QMenuBar* bar = frame->menuBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(file->menuAction()).center());
    QTRY_VERIFY(file->isVisible());
    // Renders the menu at once, which runs drawControl for its items and fills the maps without
    // waiting for a paint event.
    file->grab();
    using Kind = QStyleOptionMenuItem::CheckType;
    // Exclusive is the kind a style draws as one of a choice, like a radio button. The second
    // window was opened last and is active, so "&2 Untitled:2" carries the mark and "&1 Untitled"
    // doesn't.
    QCOMPARE(drawn->kinds.value(QStringLiteral("&1 Untitled")), Kind::Exclusive);
    QCOMPARE(drawn->kinds.value(QStringLiteral("&2 Untitled:2")), Kind::Exclusive);
    QCOMPARE(drawn->marks.value(QStringLiteral("&1 Untitled")), false);
    QCOMPARE(drawn->marks.value(QStringLiteral("&2 Untitled:2")), true);
    // The other items are no choice.
    QCOMPARE(drawn->kinds.value(QStringLiteral("&New\tCtrl+N")), Kind::NotCheckable);

    // The entry is looked up by its caption, and the menu is still open from the click above, so
    // its rectangle can be clicked straight away.
    QAction* entry = nullptr;
    for (QAction* a : file->actions())
        if (a->text() == QLatin1String("&1 Untitled")) entry = a;
    QVERIFY(entry);
    QTest::mouseClick(file, Qt::LeftButton, {}, file->actionGeometry(entry).center());
    QTRY_VERIFY(!file->isVisible());
    QCOMPARE(frame->activeDocument(), first);
    // Forgets the first drawing, so the marks read below can come only from the menu opened again
    // after the switch. Without this, an entry that was not redrawn would still answer with its
    // old mark.
    drawn->marks.clear();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(file->menuAction()).center());
    QTRY_VERIFY(file->isVisible());
    file->grab();
    QCOMPARE(drawn->marks.value(QStringLiteral("&1 Untitled")), true);
    QCOMPARE(drawn->marks.value(QStringLiteral("&2 Untitled:2")), false);
    // Closes the popup, so that cleanup doesn't start with a menu still open.
    file->hide();
}

void tst_menus::accessKeysOpenTheirMenus_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("withDocument");
    // Pairs each key with the full caption, ampersand included, because the test compares it with
    // the title of the menu that opens.
    const struct {
        Qt::Key key;
        const char* title;
    } keys[] = {{Qt::Key_F, "&File"},
                {Qt::Key_E, "&Edit"},
                {Qt::Key_S, "&Search"},
                {Qt::Key_O, "&Options"},
                {Qt::Key_W, "&Window"}};
    // Qt's codes for the letter keys equal their ASCII capitals, so the cast to char gives the
    // letter for the row's name: Qt::Key_F becomes "Alt+F in the text".
    for (const auto& k : keys)
        QTest::addRow("Alt+%c in the text", char(k.key)) << int(k.key) << k.title << true;
    QTest::addRow("Alt+F, no document") << int(Qt::Key_F) << "&File" << false;
}

// Alt and a title's underlined letter drop its menu down, whichever bar is on screen, with the
// keyboard in the text area; the letter goes nowhere else.
void tst_menus::accessKeysOpenTheirMenus() {
    QFETCH(int, key);
    QFETCH(QString, title);
    QFETCH(bool, withDocument);
    frame->show();
    QVERIFY(QTest::qWaitForWindowActive(frame.get()));
    // The key is sent to the text area when a document is open, as that is where a user would be
    // typing. With the document closed there is no text area left, and the frame gets it.
    QWidget* target = frame.get();
    if (withDocument) {
        target = document->Text1;
        target->setFocus();
        QTRY_VERIFY(target->hasFocus());
    } else {
        // Ctrl+W closes the document, so document must not be used after this branch. The text
        // check near the end is made only when withDocument is true.
        QTest::keyClick(document->Text1, Qt::Key_W, Qt::ControlModifier);
        QTRY_VERIFY(frame->activeDocument() == nullptr);
    }
    QTest::keyClick(target, Qt::Key(key), Qt::AltModifier);
    // The popup may appear only after some events have run, hence the wait. The cast gives null
    // for a popup that is not a menu, so such a popup doesn't end the wait either.
    QTRY_VERIFY(qobject_cast<QMenu*>(QApplication::activePopupWidget()));
    auto* shown = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    QCOMPARE(shown->title(), title);
    // The new document starts empty, so any text here would mean that the letter was typed as well
    // as opening the menu.
    if (withDocument) QCOMPARE(document->Text1->Text(), QString());
    QTest::keyClick(shown, Qt::Key_Escape);
}

QTEST_MAIN(tst_menus)
#include "tst_menus.moc"
