// The frame's start-up, the New command, closing documents and the ways the program ends.
#include "FileTestHelpers.h"
#include "TestSupport.h"

#include "platform/MessageBox.h"
#include "shell/DocumentTable.h"
#include "shell/frmMDI.h"
#include "shell/frmNotePad.h"
#include "text/TextArea.h"

#include <QAccessible>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QtTest>

// Qt Test calls init before and cleanup after each test function, and around each data row as
// well, so a test starts from a new startEditor call whatever the one before it closed or
// destroyed. QObject has to stay the first base, because moc demands that of a class with several
// bases.
class tst_frame : public QObject, EditorFixture {
    Q_OBJECT

  private slots:
    void init() { startEditor(); }
    void cleanup() { stopEditor(); }
    void startUp();
    void newAndReuseSlots();
    void closingEveryDocumentBringsBackTheFrameBar();
    void exitOfDocumentClosesUnchangedDocumentsAndEnds();
    void frameExitEndsAtOnce();
    void frameCloseStopsAtCancel();
    void typingMarksChangedAndFontDoesNot();
    void menuShortcutsWinOverTheTextArea_data();
    void menuShortcutsWinOverTheTextArea();
    void windowListFollowsTheWindows();
    void textAreaIsNamedByItsCaption();
    void tileStacksWindows();
    void minimizeKeepsTextAreaSize();
    void dyingFrameHearsNothingFromItsWorkspace();
};

// Takes the titles in bar order with their ampersands, so a comparison also covers the order and
// the access keys. actions() lists hidden actions too, so a menu that was merely hidden would
// still turn up here.
static QStringList barTitles(frmMDI& frame) {
    QStringList titles;
    for (QAction* a : frame.menuBar()->actions())
        titles << a->text();
    return titles;
}

void tst_frame::startUp() {
    QCOMPARE(frame->windowTitle(), QStringLiteral("Ludwen"));
    QCOMPARE(slotCount(), 1);
    QVERIFY(HasOpenDocuments());
    const QList<frmNotePad*> windows = frame->documentWindows();
    QCOMPARE(windows.size(), 1);
    frmNotePad* first = windows.front();
    QCOMPARE(first->caption(), QStringLiteral("Untitled"));
    // Slots count from 1: Tag gives the number as text, and the same number indexes DocWindows and
    // SlotStates.
    QCOMPARE(first->Tag(), QStringLiteral("1"));
    QCOMPARE(DocWindows[1].data(), first);
    QVERIFY(first->Text1->Text().isEmpty());
    QVERIFY(!SlotStates[1].Changed);
    QCOMPARE(frame->activeDocument(), first);
    QCOMPARE(frame->menusOnScreen(), documentBar().bar());
    QCOMPARE(barTitles(*frame), (QStringList{"&File", "&Edit", "&Search", "&Options", "&Window"}));
    QCOMPARE(QDir::currentPath(), QCoreApplication::applicationDirPath());
}

void tst_frame::newAndReuseSlots() {
    frmNotePad* first = frame->activeDocument();
    documentBar().mnuFNew->trigger();
    // The new window can be asked for straight away, as trigger() has run the handler by the time
    // it returns.
    frmNotePad* second = frame->activeDocument();
    QVERIFY(second != first);
    QCOMPARE(second->caption(), QStringLiteral("Untitled:2"));
    QCOMPARE(second->Tag(), QStringLiteral("2"));
    QCOMPARE(frame->menusOnScreen(), documentBar().bar());

    // A slot closed with unsaved edits is reused by New, which starts unchanged.
    QTest::keyClicks(second->Text1, QStringLiteral("x"));
    QVERIFY(SlotStates[2].Changed);
    // The answer has to be lined up first, since the question comes up and is answered inside the
    // trigger() below.
    dialogs->messageAnswers = {vbNo};
    barFor(second).mnuFClose->trigger();
    QCOMPARE(frame->documentWindows().size(), 1);
    QVERIFY(SlotStates[2].Closed);
    // Answering No leaves Changed set in the freed slot. New has to clear it, or the empty
    // document in slot 2 would count as edited from the start.
    QVERIFY(SlotStates[2].Changed);
    documentBar().mnuFNew->trigger();
    frmNotePad* reused = frame->activeDocument();
    QCOMPARE(reused->caption(), QStringLiteral("Untitled:2"));
    QVERIFY(!SlotStates[2].Changed);
    QVERIFY(reused->Text1->Text().isEmpty());
    // The font starts over as well: 9.75 points rounds to 10, which is item 1 of the sizes.
    QCOMPARE(reused->Text1->font().pointSizeF(), 9.75);
    QVERIFY(documentBar().mnuFontName[1]->isChecked());
    QVERIFY(documentBar().mnuFontSize[1]->isChecked());
    barFor(reused).mnuFClose->trigger();
    QCOMPARE(dialogs->messages.size(), 1); // only the edited one asked

    // Closing the start-up window frees slot 1: New then says "Untitled:1".
    barFor(first).mnuFClose->trigger();
    // All documents are closed by now, so New is taken from the frame's own menus rather than from
    // documentBar().
    frame->menus.mnuFNew->trigger();
    QCOMPARE(frame->activeDocument()->caption(), QStringLiteral("Untitled:1"));
}

// Closing the last document is not the same as Exit: the frame stays up with its own shorter bar,
// and the program does not end.
void tst_frame::closingEveryDocumentBringsBackTheFrameBar() {
    documentBar().mnuFNew->trigger();
    for (frmNotePad* w : frame->documentWindows())
        barFor(w).mnuFClose->trigger();
    QVERIFY(frame->documentWindows().isEmpty());
    QVERIFY(!HasOpenDocuments());
    // Closing frees a slot but does not shrink the table, so the two documents leave a count of 2.
    QCOMPARE(slotCount(), 2);
    QCOMPARE(barTitles(*frame), (QStringList{"&File", "&Options", "&Window"}));
    QCOMPARE(frame->menus.mnuWindow->actions(), QList<QAction*>{frame->menus.mnuAbout});
    QVERIFY(frame->isVisible());
    QCOMPARE(sandbox->endCount, 0);
    // With slots 1 and 2 both free, the lower one is handed out, not a new slot 3.
    QCOMPARE(ClaimSlot(), 1);
}

// Two unchanged windows close without a question. The test goes on running after Exit, because the
// end of the program is counted in endCount rather than carried out.
void tst_frame::exitOfDocumentClosesUnchangedDocumentsAndEnds() {
    documentBar().mnuFNew->trigger();
    documentBar().mnuFExit->trigger();
    QVERIFY(dialogs->messages.isEmpty());
    QVERIFY(frame->documentWindows().isEmpty());
    QVERIFY(!HasOpenDocuments());
    QCOMPARE(sandbox->endCount, 1);
}

// The only document is closed first, so the Exit triggered is the one in the frame's own menus,
// with no window left to ask about.
void tst_frame::frameExitEndsAtOnce() {
    documentBar().mnuFClose->trigger();
    frame->menus.mnuFExit->trigger();
    QCOMPARE(sandbox->endCount, 1);
    QVERIFY(dialogs->messages.isEmpty());
}

void tst_frame::frameCloseStopsAtCancel() {
    documentBar().mnuFNew->trigger();
    documentBar().mnuFNew->trigger();
    // The start-up window and the two new ones make three edited documents, so each has a reason
    // to ask.
    for (frmNotePad* w : frame->documentWindows())
        QTest::keyClicks(w->Text1, QStringLiteral("edit"));
    dialogs->messageAnswers = {vbNo, vbCancel};
    frame->close();
    QCOMPARE(dialogs->messages.size(), 2); // the third is not asked
    QCOMPARE(dialogs->messages[0].style, 51);
    QCOMPARE(dialogs->messages[0].title, QStringLiteral("Ludwen"));
    // The first window was answered No and is still there: Cancel at the second keeps all three,
    // so no window may go before the asking is over.
    QCOMPARE(frame->documentWindows().size(), 3);
    QCOMPARE(sandbox->endCount, 0);
    // Answered No all round, every window goes and the program ends.
    dialogs->messageAnswers = {vbNo, vbNo, vbNo};
    // Cancel left all three windows edited, so this close starts over with an answer lined up for
    // each.
    frame->close();
    QVERIFY(frame->documentWindows().isEmpty());
    QCOMPARE(sandbox->endCount, 1);
}

void tst_frame::typingMarksChangedAndFontDoesNot() {
    frmNotePad* doc = frame->activeDocument();
    // The font changes come before the typing, because once typing had set Changed, a font change
    // that set it wrongly would go unnoticed.
    barFor(doc).mnuFontSize[3]->trigger();
    barFor(doc).mnuFontName[2]->trigger();
    QVERIFY(!SlotStates[1].Changed);
    QTest::keyClicks(doc->Text1, QStringLiteral("a"));
    QVERIFY(SlotStates[1].Changed);
}

// Each row pairs a key with the object name of the menu item it must fire. The test finds the item
// by that name, so renaming an action means changing its row too.
void tst_frame::menuShortcutsWinOverTheTextArea_data() {
    QTest::addColumn<QKeySequence>("key");
    QTest::addColumn<QString>("item");
    QTest::newRow("Del") << QKeySequence(Qt::Key_Delete) << "mnuEDelete";
    QTest::newRow("Ctrl+C") << QKeySequence(QStringLiteral("Ctrl+C")) << "mnuECopy";
    QTest::newRow("Ctrl+X") << QKeySequence(QStringLiteral("Ctrl+X")) << "mnuECut";
    QTest::newRow("Ctrl+V") << QKeySequence(QStringLiteral("Ctrl+V")) << "mnuEPaste";
    QTest::newRow("Ctrl+A") << QKeySequence(QStringLiteral("Ctrl+A")) << "mnuESelectAll";
    QTest::newRow("Ctrl+F") << QKeySequence(QStringLiteral("Ctrl+F")) << "mnuSFind";
    QTest::newRow("F3") << QKeySequence(Qt::Key_F3) << "mnuSFindNext";
    QTest::newRow("Ctrl+S") << QKeySequence(QStringLiteral("Ctrl+S")) << "mnuFSave";
}

void tst_frame::menuShortcutsWinOverTheTextArea() {
    QFETCH(QKeySequence, key);
    QFETCH(QString, item);
    // Qt fires these shortcuts only in the active window, so without this wait the key could come
    // too early.
    QVERIFY(QTest::qWaitForWindowActive(frame.get()));
    frmNotePad* doc = frame->activeDocument();
    doc->Text1->setFocus();
    QAction* action = nullptr;
    // Looks through the direct items of each menu on the bar. A name that is not found leaves
    // action null, and the check below ends the test before the spy needs it.
    for (QMenu* menu : documentBar().bar())
        for (QAction* a : menu->actions())
            if (a->objectName() == item) action = a;
    QVERIFY(action);
    QSignalSpy fired(action, &QAction::triggered);
    // A second window's items must stay silent: only the bar on screen answers.
    documentBar().mnuFNew->trigger();
    frmNotePad* other = frame->activeDocument();
    // New made the second window active, so the first is brought back and its text area focused
    // again before the key is sent.
    frame->activateDocument(doc);
    doc->Text1->setFocus();
    QAction* otherAction = other->findChild<QAction*>(item);
    QSignalSpy otherFired(otherAction, &QAction::triggered);
    // Qt first offers a shortcut key to the focused widget, and a widget that accepts the offer
    // keeps the key for itself. One triggered signal shows that the text area let it pass, even
    // for Del and the clipboard keys, which text widgets usually claim.
    QTest::keySequence(doc->Text1, key);
    QCOMPARE(fired.size(), 1);
    QCOMPARE(otherFired.size(), 0);
}

void tst_frame::windowListFollowsTheWindows() {
    frmNotePad* first = frame->activeDocument();
    documentBar().mnuFNew->trigger();
    frmNotePad* second = frame->activeDocument();
    // Emits aboutToShow by hand instead of opening the menu, so that the work tied to that signal
    // is done before the items are read. The entries are told from the other File items by their
    // object name.
    auto entries = [] {
        emit documentBar().mnuFile->aboutToShow();
        QList<QAction*> list;
        for (QAction* a : documentBar().mnuFile->actions())
            if (a->objectName() == QLatin1String("windowListEntry")) list << a;
        return list;
    };
    QList<QAction*> list = entries();
    QCOMPARE(list.size(), 2);
    QCOMPARE(list[0]->text(), QStringLiteral("&1 Untitled"));
    QCOMPARE(list[1]->text(), QStringLiteral("&2 Untitled:2"));
    // The tick marks the active window, here the second, since New activates the window it makes.
    QVERIFY(!list[0]->isChecked());
    QVERIFY(list[1]->isChecked());
    // The list comes last in the menu.
    QCOMPARE(documentBar().mnuFile->actions().back(), list[1]);
    list[0]->trigger();
    QCOMPARE(frame->activeDocument(), first);
    QCOMPARE(frame->menusOnScreen(), documentBar().bar());
    barFor(second).mnuFClose->trigger();
    QCOMPARE(entries().size(), 1);
}

// A screen reader names each text area by its window's caption, as that caption changes.
void tst_frame::textAreaIsNamedByItsCaption() {
    // Asks for the name through QAccessible rather than reading the caption, so a name that fell
    // behind its caption would be noticed.
    const auto heard = [](frmNotePad* window) {
        return QAccessible::queryAccessibleInterface(window->Text1)->text(QAccessible::Name);
    };
    QVERIFY(QTest::qWaitForWindowActive(frame.get()));
    frmNotePad* first = frame->activeDocument();
    first->Text1->setFocus();
    QCOMPARE(heard(first), QStringLiteral("Untitled"));
    QTest::keyClick(first->Text1, Qt::Key_N, Qt::ControlModifier);
    frmNotePad* second = frame->activeDocument();
    QVERIFY(second != first);
    QCOMPARE(heard(second), QStringLiteral("Untitled:2"));

    const QString opened = sandbox->path(QStringLiteral("notes.txt"));
    QVERIFY(writeBytes(opened, "text"));
    // The file name is queued before the key is sent, as the file dialog is answered while Ctrl+O
    // is being handled.
    dialogs->fileAnswers.push_back(opened);
    QTest::keyClick(second->Text1, Qt::Key_O, Qt::ControlModifier);
    // The opened file gets a window of its own, so the active document is asked here; second is
    // still heard as Untitled:2 at the end.
    QCOMPARE(heard(frame->activeDocument()), opened.toUpper());

    const QString saved = sandbox->path(QStringLiteral("first.txt"));
    frame->activateDocument(first);
    dialogs->fileAnswers.push_back(saved);
    // This window has no file yet, so Ctrl+S asks for a name, and the caption becomes the chosen
    // path in capitals.
    QTest::keyClick(first->Text1, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(first->caption(), saved.toUpper());
    QCOMPARE(heard(first), saved.toUpper());
    QCOMPARE(heard(second), QStringLiteral("Untitled:2"));
}

void tst_frame::tileStacksWindows() {
    frame->resize(800, 600);
    documentBar().mnuFNew->trigger();
    documentBar().mnuFNew->trigger();
    documentBar().mnuWTile->trigger();
    const QRect area = frame->workspace->viewport()->rect();
    const QList<frmNotePad*> windows = frame->documentWindows();
    QCOMPARE(windows.size(), 3);
    int coveredHeight = 0;
    for (int i = 0; i < windows.size(); ++i) {
        const QRect g = windows[i]->geometry();
        QCOMPARE(g.left(), area.left());
        QCOMPARE(g.width(), area.width());
        // QRect::bottom() is the last row inside the rectangle, so the next window starts one
        // below it: top 0 and height 100 give bottom 99 and a next top of 100.
        if (i > 0) QCOMPARE(g.top(), windows[i - 1]->geometry().bottom() + 1);
        coveredHeight += g.height();
    }
    QCOMPARE(windows.front()->geometry().top(), area.top());
    // The heights must add up exactly, whatever the division leaves over: in an area 500 high,
    // three windows of 166 cover 498, and the last 2 rows still have to go to some window.
    QCOMPARE(coveredHeight, area.height());
}

void tst_frame::minimizeKeepsTextAreaSize() {
    frmNotePad* doc = frame->activeDocument();
    const QSize before = doc->Text1->size();
    doc->showMinimized();
    // The text area must not shrink along with the minimized window; it is fitted to the contents
    // again only when the window is maximized or restored.
    QCOMPARE(doc->Text1->size(), before);
    doc->showMaximized();
    QCOMPARE(doc->Text1->geometry(), doc->contentsRect());
    doc->showNormal();
    QCOMPARE(doc->Text1->geometry(), doc->contentsRect());
}

// The workspace reports activations while it hides and dies with the frame, after the frame's own
// part is gone: none may still be addressed to the frame then.
void tst_frame::dyingFrameHearsNothingFromItsWorkspace() {
    CreateBlankDocument();
    CreateBlankDocument();
    // Both pointers are taken while the frame is whole, because the lambda needs them while frame
    // is being reset.
    QMdiArea* workspace = frame->workspace;
    QObject* dying = frame.get();
    int lateReports = 0;
    bool frameStillListened = false;
    QObject::connect(workspace, &QMdiArea::subWindowActivated, [&] {
        // While the frame is whole the cast succeeds and the report is ignored. Once the
        // destructor of frmMDI has run, the object is only its base class, the cast gives null,
        // and the report counts as late.
        if (qobject_cast<frmMDI*>(workspace->window())) return;
        ++lateReports;
        // disconnect returns true only if there was a connection to break, so it tells whether the
        // frame was still listening. The null slot matches any slot of the receiver, and |= keeps
        // an earlier true.
        frameStillListened |= QObject::disconnect(
            workspace, SIGNAL(subWindowActivated(QMdiSubWindow*)), dying, nullptr);
    });
    frame.reset();
    // Without at least one late report the next check would pass without having tested anything.
    QVERIFY(lateReports > 0);
    QVERIFY(!frameStillListened);
}

// Widgets need a QApplication, which QTEST_MAIN creates before it runs the tests. The moc output
// is included after the class because the class is declared in this source file.
QTEST_MAIN(tst_frame)
#include "tst_frame.moc"
