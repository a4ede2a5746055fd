/*
 * Drives the Find dialog of a running editor with keys, clicks and menu commands, and checks its
 * look, its focus order and where each search lands in the document. A test usually opens the
 * dialog through openFind, acts on it, then reads the document's selection, the recorded messages
 * and the shared search state. That state (SearchText, MatchCase, SearchDirection, FreshSearch)
 * outlives a dialog, so a test that wants the dialog to start from given values sets them before
 * openFind. A closed dialog goes away only once the event loop has run, so a test that reopens it
 * first waits for findDialog to return null.
 */
#include "TestSupport.h"

#include "edit/Search.h"
#include "edit/frmFind.h"
#include "platform/Twips.h"
#include "shell/DocumentTable.h"
#include "shell/frmMDI.h"
#include "shell/frmNotePad.h"
#include "text/TextArea.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <memory>

namespace {

// Counts the times a window is raised.
class RaiseCounter : public QObject {
  public:
    int raised = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        // Qt sends a widget ZOrderChange when its place in the stacking order changes, as raise()
        // does. The count therefore covers only what happens after the filter is installed, not
        // the dialog's first appearance.
        if (event->type() == QEvent::ZOrderChange) ++raised;
        // False lets the event through, so watching the dialog does not alter how it behaves.
        return false;
    }
};

// Each kind of control keeps its caption under a different property. QAbstractButton covers the
// push buttons, the check box and the radio buttons alike. The ampersand that marks an access key
// is part of the returned text, so expected captions must contain it.
QString controlCaption(QWidget* control) {
    if (auto* box = qobject_cast<QGroupBox*>(control)) return box->title();
    if (auto* label = qobject_cast<QLabel*>(control)) return label->text();
    if (auto* button = qobject_cast<QAbstractButton*>(control)) return button->text();
    if (auto* edit = qobject_cast<QLineEdit*>(control)) return edit->text();
    return control->windowTitle();
}

} // namespace

class tst_finddialog : public QObject, EditorFixture {
    Q_OBJECT

  private slots:
    // Qt Test runs init and cleanup around each data row, not once per function, so every row
    // opens a dialog of its own. Several tests count on the state found after init: no search
    // text, MatchCase 0 and SearchDirection 1.
    void init();
    void cleanup();

    void controls_data();
    void controls();
    void dialogWindow();
    void tabOrder();
    void accessKeys();
    void tabEntersTheDirectionOnTheChosenOne_data();
    void tabEntersTheDirectionOnTheChosenOne();
    void accessKeysActInTheOrderTyped_data();
    void accessKeysActInTheOrderTyped();
    void findDisabledWhileEmpty();
    void enterPressesFindAndTheDialogStays();
    void findNextWithNoSearchTextOpensTheDialog();
    void selectionIsCarriedInAndFoundFirst();
    void cancelKeepsTheTextForFindNext();
    void escIsCancel();
    void closeBoxStoresNoText();
    void caseAndDirectionTakeEffectAtOnce();
    void oneDialogAtATime();
    void reopenedDialogShowsTheSearchState();
    void searchFollowsTheActiveDocument();
    void documentFocusRaisesTheDialog();
    void findWithNoDocumentDoesNothing();
    void longSelectionIsCarriedInWhole_data();
    void longSelectionIsCarriedInWhole();

  private:
    // The Find command of the active document; the dialog it shows.
    frmFind* openFind();
    void activateFrame();
};

void tst_finddialog::init() {
    startEditor();
    QVERIFY(document);
}

void tst_finddialog::cleanup() {
    stopEditor();
    // The dialog is deleted through a posted event, and no event loop runs between here and the
    // check below. Without delivering the pending deletions by hand, findDialog could still return
    // a dialog that is already on its way out.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!findDialog());
}

// Returns null when the command brought up no dialog, so callers check the result before using it.
// A dialog that fails to become active only gives a warning here, but later checks on the focus or
// the active window would then fail.
frmFind* tst_finddialog::openFind() {
    documentBar().mnuSFind->trigger();
    frmFind* dialog = findDialog();
    if (dialog && !QTest::qWaitForWindowActive(dialog)) qWarning("the find dialog is not active");
    return dialog;
}

void tst_finddialog::activateFrame() {
    frame->activateWindow();
    // A failed QVERIFY returns from this helper only. The test is marked as failed, yet its caller
    // carries on with the next statement.
    QVERIFY(QTest::qWaitForWindowActive(frame.get()));
}

// ---- What the dialog looks like ----

void tst_finddialog::controls_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QRect>("twips");

    // Rectangles are x, y, width and height in twips, measured from the control's parent. The two
    // direction buttons are thus placed within Frame1: Up at (240, 240) lies 240 twips in from the
    // frame's corner, not from the dialog's.
    QTest::newRow("Label1") << "Label1"
                            << "Fi&nd What:" << QRect(120, 240, 975, 255);
    QTest::newRow("Text1") << "Text1"
                           << "" << QRect(1200, 120, 2415, 500);
    QTest::newRow("chkCase") << "chkCase"
                             << "Match &Case" << QRect(120, 720, 1335, 495);
    QTest::newRow("Frame1") << "Frame1"
                            << "Direction" << QRect(1560, 720, 2052, 612);
    QTest::newRow("Up") << "optDirection0"
                        << "&Up" << QRect(240, 240, 612, 252);
    QTest::newRow("Down") << "optDirection1"
                          << "&Down" << QRect(960, 240, 852, 252);
    QTest::newRow("cmdFind") << "cmdFind"
                             << "&Find" << QRect(3720, 120, 1092, 372);
    QTest::newRow("cmdcancel") << "cmdcancel"
                               << "Cancel" << QRect(3720, 600, 1092, 372);
}

void tst_finddialog::controls() {
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(QRect, twips);

    frmFind* dialog = openFind();
    QVERIFY(dialog);
    auto* control = dialog->findChild<QWidget*>(name);
    QVERIFY(control);
    QCOMPARE(controlCaption(control), caption);
    // Position and size are each converted on their own, so the expected rectangle is rounded
    // value by value and not from computed right and bottom edges.
    QCOMPARE(control->geometry(),
             QRect(px(twips.x()), px(twips.y()), px(twips.width()), px(twips.height())));
    QVERIFY(!control->accessibleName().isEmpty());
    // The direction buttons sit in their frame.
    if (name.startsWith(QLatin1String("optDirection")))
        QCOMPARE(control->parentWidget(), dialog->Frame1);
}

void tst_finddialog::dialogWindow() {
    frmFind* dialog = openFind();
    QVERIFY(dialog);
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Find"));
    QVERIFY(!dialog->accessibleName().isEmpty());
    QVERIFY(dialog->isWindow());
    QVERIFY(!dialog->isModal());
    QCOMPARE(dialog->size(), QSize(px(4950), px(1395)));
    // Equal minimum and maximum sizes are what keep the window from being resized.
    QCOMPARE(dialog->minimumSize(), dialog->maximumSize());
    QCOMPARE(dialog->pos(), QPoint(px(2655), px(3585)));
    const Qt::WindowFlags flags = dialog->windowFlags();
    QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    // QFont::family gives the family asked for, not the one the system substitutes, so this holds
    // on a machine without that font.
    QCOMPARE(dialog->font().family(), QStringLiteral("MS Sans Serif"));
    QCOMPARE(dialog->font().pointSizeF(), 8.25);
    QVERIFY(dialog->font().bold());
    QCOMPARE(dialog->Text1->font(), dialog->font());
    QVERIFY(dialog->cmdFind->isDefault());
    QVERIFY(dialog->optDirection[1]->isChecked());
    QVERIFY(!dialog->chkCase->isChecked());
    // A modeless dialog leaves the document usable.
    QVERIFY(!QApplication::activeModalWidget());
}

void tst_finddialog::tabOrder() {
    frmFind* dialog = openFind();
    QVERIFY(dialog);
    QCOMPARE(QApplication::focusWidget(), dialog->Text1);
    QList<QWidget*> order;
    QWidget* w = dialog->Text1;
    // The focus chain is a ring that also passes through labels, the frame and other widgets Tab
    // skips, hence the filter on the focus policy and the stop on coming back to Text1. The policy
    // does not depend on whether a widget is enabled, so cmdFind is counted even while it is
    // greyed out for want of text.
    do {
        if (w->focusPolicy() & Qt::TabFocus) order << w;
        w = w->nextInFocusChain();
    } while (w != dialog->Text1);
    const QList<QWidget*> expected = {dialog->Text1,           dialog->chkCase,
                                      dialog->optDirection[0], dialog->optDirection[1],
                                      dialog->cmdFind,         dialog->cmdcancel};
    QCOMPARE(order, expected);
}

void tst_finddialog::accessKeys() {
    frmFind* dialog = openFind();
    QVERIFY(dialog);
    // Focus is moved off Text1 first; it starts there, so Alt+N would otherwise prove nothing.
    dialog->cmdcancel->setFocus();

    QTest::keyClick(dialog, Qt::Key_N, Qt::AltModifier);
    QCOMPARE(QApplication::focusWidget(), dialog->Text1);
    // Buttons answer their access keys with a short visible press.
    QTest::keyClick(dialog, Qt::Key_C, Qt::AltModifier);
    // The press ends a moment after the key, so the result is awaited and not read at once. The
    // direction is then switched to Up before Down, because it starts as Down and a lone Alt+D
    // would change nothing.
    QTRY_COMPARE(MatchCase, 1);
    QVERIFY(dialog->chkCase->isChecked());
    QTest::keyClick(dialog, Qt::Key_U, Qt::AltModifier);
    QTRY_COMPARE(SearchDirection, 0);
    QTest::keyClick(dialog, Qt::Key_D, Qt::AltModifier);
    QTRY_COMPARE(SearchDirection, 1);
}

// The direction buttons are one stop of the Tab order, entered on the chosen one.
void tst_finddialog::tabEntersTheDirectionOnTheChosenOne_data() {
    QTest::addColumn<int>("chosen");
    QTest::addColumn<QString>("from");
    QTest::addColumn<bool>("back");
    QTest::addColumn<QString>("lands");
    QTest::newRow("Down chosen, Tab from Match Case") << 1 << "chkCase" << false << "optDirection1";
    QTest::newRow("Up chosen, Tab from Match Case") << 0 << "chkCase" << false << "optDirection0";
    QTest::newRow("Down chosen, Shift+Tab from Find") << 1 << "cmdFind" << true << "optDirection1";
    QTest::newRow("Up chosen, Shift+Tab from Find") << 0 << "cmdFind" << true << "optDirection0";
    QTest::newRow("Up chosen, Tab leaves the group") << 0 << "optDirection0" << false << "cmdFind";
    QTest::newRow("Down chosen, Shift+Tab leaves the group")
        << 1 << "optDirection1" << true << "chkCase";
}

void tst_finddialog::tabEntersTheDirectionOnTheChosenOne() {
    QFETCH(int, chosen);
    QFETCH(QString, from);
    QFETCH(bool, back);
    QFETCH(QString, lands);
    // Set before the dialog opens, since the dialog takes its chosen button from this value when
    // it is shown.
    SearchDirection = chosen;
    frmFind* dialog = openFind();
    QVERIFY(dialog);
    QTest::keyClicks(dialog->Text1, QStringLiteral("ab")); // so that Find takes the focus
    auto* start = dialog->findChild<QWidget*>(from);
    QVERIFY(start);
    // A mouse reason keeps this placing of the focus from counting as a Tab move, so that only the
    // key sent below is under test.
    start->setFocus(Qt::MouseFocusReason);
    QCOMPARE(QApplication::focusWidget(), start);
    if (back)
        QTest::keyClick(start, Qt::Key_Backtab, Qt::ShiftModifier);
    else
        QTest::keyClick(start, Qt::Key_Tab);
    QVERIFY(QApplication::focusWidget());
    QCOMPARE(QApplication::focusWidget()->objectName(), lands);
    QCOMPARE(SearchDirection, chosen); // Tab chooses nothing
}

// Keys typed in quick succession into the dialog, as the keyboard sends them: an access key acts
// before the key after it.
void tst_finddialog::accessKeysActInTheOrderTyped_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("caret");
    QTest::addColumn<int>("direction");
    QTest::addColumn<QString>("keys"); // "alt+u", "return", or a letter typed
    QTest::addColumn<int>("found");    // the match's start; -1 for "Cannot find"
    QTest::addColumn<QString>("searched");
    // The caret and the starting direction are picked so that a late access key gives another
    // result. With "ab ab" and the caret at 5, only an upward search reaches the match at 3; if
    // Enter overtook Alt+U, the search would still run downwards from the end of the text.
    QTest::newRow("Alt+U, Enter: searched upwards")
        << "ab ab" << 5 << 1 << "alt+u return" << 3 << "ab";
    QTest::newRow("Alt+D, Enter: searched downwards")
        << "ab ab" << 0 << 0 << "alt+d return" << 0 << "ab";
    // Ignoring case, the first match would be "AB" at 0. Landing on 3 shows that the box was
    // ticked before Enter searched.
    QTest::newRow("Alt+C, Enter: case matched") << "AB ab" << 0 << 1 << "alt+c return" << 3 << "ab";
    // The letter comes after Alt+F, so the search must use "ab" and not a text that already has
    // the "c" added.
    QTest::newRow("Alt+F, a letter: the text before it searched")
        << "ab abc" << 0 << 1 << "alt+f c" << 0 << "ab";
    // The closing Alt+D must not reach back into the search: Find has to run while the direction
    // is still Up, giving 3.
    QTest::newRow("Alt+U, Alt+F, Alt+D: searched upwards")
        << "ab ab" << 5 << 1 << "alt+u alt+f alt+d" << 3 << "ab";
}

void tst_finddialog::accessKeysActInTheOrderTyped() {
    QFETCH(QString, text);
    QFETCH(int, caret);
    QFETCH(int, direction);
    QFETCH(QString, keys);
    QFETCH(int, found);
    QFETCH(QString, searched);
    TextArea* area = document->Text1;
    area->SetText(text);
    area->SetSelStart(caret);
    SearchDirection = direction;
    frmFind* dialog = openFind();
    QVERIFY(dialog);
    QTest::keyClicks(dialog->Text1, QStringLiteral("ab"));
    for (const QString& key : keys.split(u' ')) {
        // Looked up afresh for each key, because an access key may move the focus and the next key
        // belongs to whichever widget holds it then.
        QWidget* focus = QApplication::focusWidget();
        QVERIFY(focus && focus->window() == dialog);
        // The letter is turned into a key code by its distance from "a": for "alt+u" that is 20,
        // and Key_A plus 20 is Key_U. This works for lower-case letters a to z only.
        if (key.startsWith(QLatin1String("alt+")))
            QTest::keyClick(focus, Qt::Key(Qt::Key_A + (key.back().unicode() - u'a')),
                            Qt::AltModifier);
        else if (key == QLatin1String("return"))
            QTest::keyClick(focus, Qt::Key_Return);
        else
            QTest::keyClicks(focus, key);
    }
    // Longer than Qt's visible press, so a press still to come would have come.
    QTest::qWait(300);
    QCOMPARE(SearchText, searched);
    if (found < 0) {
        QCOMPARE(dialogs->messages.size(), 1);
    } else {
        // The failure text may be built even when the check passes, so value(0) is used: on an
        // empty list it gives a default message, where at(0) would be out of range.
        QVERIFY2(dialogs->messages.isEmpty(), qPrintable(dialogs->messages.value(0).text));
        QCOMPARE(area->SelStart(), found);
        QCOMPARE(area->SelLength(), searched.size());
    }
}

// ---- Find, Find Next, Cancel ----

void tst_finddialog::findDisabledWhileEmpty() {
    document->Text1->SetText(QStringLiteral("abc"));
    frmFind* dialog = openFind();
    QVERIFY(dialog);
    QCOMPARE(dialog->Text1->text(), QString());
    QVERIFY(!dialog->cmdFind->isEnabled());

    // Enter is sent while Find is disabled. FreshSearch staying true is the sign that the key did
    // not get past the disabled button.
    QTest::keyClick(dialog->Text1, Qt::Key_Return);
    QVERIFY(FreshSearch); // no search ran
    QVERIFY(dialogs->messages.isEmpty());
    QVERIFY(dialog->isVisible());

    QTest::keyClicks(dialog->Text1, QStringLiteral("b"));
    QVERIFY(dialog->cmdFind->isEnabled());
    QTest::keyClick(dialog->Text1, Qt::Key_Backspace);
    QVERIFY(!dialog->cmdFind->isEnabled());
}

void tst_finddialog::enterPressesFindAndTheDialogStays() {
    document->Text1->SetText(QStringLiteral("abcabc"));
    frmFind* dialog = openFind();
    QVERIFY(dialog);
    QTest::keyClicks(dialog->Text1, QStringLiteral("bc"));
    QTest::keyClick(dialog->Text1, Qt::Key_Return);
    QCOMPARE(SearchText, QStringLiteral("bc"));
    QCOMPARE(document->Text1->SelStart(), 1);
    QCOMPARE(document->Text1->SelLength(), 2);
    // The keypad's Enter is a key of its own in Qt, separate from Return, and must press Find too.
    // The second search goes on after the match at 1 and so selects the "bc" at 4.
    QTest::keyClick(dialog->Text1, Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(document->Text1->SelStart(), 4);
    QVERIFY(dialog->isVisible());
    QCOMPARE(QApplication::activeWindow(), dialog);
}

void tst_finddialog::findNextWithNoSearchTextOpensTheDialog() {
    document->Text1->SetText(QStringLiteral("abc"));
    QVERIFY(!findDialog());
    // With no text to search for, Find Next acts as Find: it opens the dialog, runs no search and
    // leaves the caret where it was.
    barFor(document).mnuSFindNext->trigger();

    frmFind* dialog = findDialog();
    QVERIFY(dialog && dialog->isVisible());
    QVERIFY(FreshSearch);
    QVERIFY(!dialog->cmdFind->isEnabled());
    QVERIFY(dialogs->messages.isEmpty());
    QCOMPARE(document->Text1->SelStart(), 0);
}

// A selection goes into the dialog; the first Find selects it again, the next moves on. So does a
// selection made by hand later.
void tst_finddialog::selectionIsCarriedInAndFoundFirst() {
    TextArea* area = document->Text1;
    // A line break counts as two characters, so the three copies of "a\r\nb" start at 0, 5 and 10.
    // The middle one is selected, which tells a search from the selection (5, then 10) apart from
    // one that starts at the top (0).
    area->SetText(QStringLiteral("a\r\nb-a\r\nb-a\r\nb"));
    area->SetSelStart(5);
    area->SetSelLength(4);
    frmFind* dialog = openFind();
    QVERIFY(dialog);
    QCOMPARE(dialog->Text1->text(), QStringLiteral("a\r\nb"));
    QVERIFY(dialog->cmdFind->isEnabled());

    dialog->cmdFind->click();
    QCOMPARE(area->SelStart(), 5);
    QCOMPARE(area->SelLength(), 4);
    dialog->cmdFind->click();
    QCOMPARE(area->SelStart(), 10);

    // The selection is put back by hand after the search has moved on to 10. Find must notice this
    // and select 5 again before going on, instead of continuing from its own last match.
    area->SetSelStart(5);
    area->SetSelLength(4);
    dialog->cmdFind->click();
    QCOMPARE(area->SelStart(), 5);
    dialog->cmdFind->click();
    QCOMPARE(area->SelStart(), 10);
    QVERIFY(dialogs->messages.isEmpty());
}

void tst_finddialog::cancelKeepsTheTextForFindNext() {
    document->Text1->SetText(QStringLiteral("one two two"));
    frmFind* dialog = openFind();
    QVERIFY(dialog);
    // Typed in capitals although the document has "two": with MatchCase at 0 the matches at 4 and
    // 8 are still found.
    QTest::keyClicks(dialog->Text1, QStringLiteral("TWO"));
    dialog->cmdcancel->click();
    QCOMPARE(SearchText, QStringLiteral("TWO"));
    QVERIFY(!dialog->isVisible());
    QTRY_VERIFY(!findDialog());

    barFor(document).mnuSFindNext->trigger();
    QCOMPARE(document->Text1->SelStart(), 4);
    barFor(document).mnuSFindNext->trigger();
    QCOMPARE(document->Text1->SelStart(), 8);
    QVERIFY(dialogs->messages.isEmpty());
    QVERIFY(!findDialog());
}

void tst_finddialog::escIsCancel() {
    frmFind* dialog = openFind();
    QVERIFY(dialog);
    QTest::keyClicks(dialog->Text1, QStringLiteral("abc"));
    // Ticking the box may itself store MatchCase, so the value is put back to 0 afterwards. The 1
    // checked below can then only have come from Cancel.
    dialog->chkCase->setChecked(true);
    MatchCase = 0; // Cancel stores the box as it shows
    QTest::keyClick(dialog->Text1, Qt::Key_Escape);
    QCOMPARE(SearchText, QStringLiteral("abc"));
    QCOMPARE(MatchCase, 1);
    QTRY_VERIFY(!findDialog());
}

// The window's close box stores no text; the case box and the direction were stored already.
void tst_finddialog::closeBoxStoresNoText() {
    document->Text1->SetText(QStringLiteral("Ab ab"));
    frmFind* dialog = openFind();
    QVERIFY(dialog);
    QTest::keyClicks(dialog->Text1, QStringLiteral("ab"));
    // Both controls are clicked before the window closes, and their values must survive it, while
    // the typed "ab" must not reach SearchText.
    dialog->chkCase->click();
    dialog->optDirection[0]->click();
    dialog->close();
    QTRY_VERIFY(!findDialog());
    QCOMPARE(SearchText, QString());
    QCOMPARE(MatchCase, 1);
    QCOMPARE(SearchDirection, 0);
    QVERIFY(dialogs->messages.isEmpty());
}

void tst_finddialog::caseAndDirectionTakeEffectAtOnce() {
    TextArea* area = document->Text1;
    area->SetText(QStringLiteral("AB ab AB"));
    frmFind* dialog = openFind();
    QVERIFY(dialog);
    QTest::keyClicks(dialog->Text1, QStringLiteral("AB"));
    dialog->cmdFind->click();
    QCOMPARE(area->SelStart(), 0);

    // From the match at 0, Find Next skips the "ab" at 3 and lands on 6. After the switch to Up
    // with case ignored again, the same command goes back from 6 to 3, so each click has taken
    // effect without Find being pressed in the dialog.
    dialog->chkCase->click();
    QCOMPARE(MatchCase, 1);
    barFor(document).mnuSFindNext->trigger();
    QCOMPARE(area->SelStart(), 6); // "ab" no longer matches

    dialog->optDirection[0]->click();
    QCOMPARE(SearchDirection, 0);
    dialog->chkCase->click();
    QCOMPARE(MatchCase, 0);
    barFor(document).mnuSFindNext->trigger();
    QCOMPARE(area->SelStart(), 3);
    QVERIFY(dialogs->messages.isEmpty());
}

void tst_finddialog::oneDialogAtATime() {
    frmFind* dialog = openFind();
    QVERIFY(dialog);
    QTest::keyClicks(dialog->Text1, QStringLiteral("typed"));
    CreateBlankDocument();
    QCOMPARE(openFind(), dialog);
    barFor(document).mnuSFindNext->trigger(); // nothing to find yet: acts as Find
    QCOMPARE(findDialog(), dialog);
    int shown = 0;
    // topLevelWidgets lists hidden windows as well, so a second dialog that was created but not
    // shown would also be counted.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<frmFind*>(w)) ++shown;
    QCOMPARE(shown, 1);
    // Each Find command fills the box again, here with the text last searched for: none yet.
    QCOMPARE(dialog->Text1->text(), QString());
}

// A new dialog after Cancel shows the kept text, the case and the direction.
void tst_finddialog::reopenedDialogShowsTheSearchState() {
    frmFind* dialog = openFind();
    QVERIFY(dialog);
    QTest::keyClicks(dialog->Text1, QStringLiteral("kept"));
    dialog->chkCase->click();
    dialog->optDirection[0]->click();
    dialog->cmdcancel->click();
    QTRY_VERIFY(!findDialog());

    // The pointer is replaced because the dialog it referred to is gone by now.
    dialog = openFind();
    QVERIFY(dialog);
    QCOMPARE(dialog->Text1->text(), QStringLiteral("kept"));
    QVERIFY(dialog->cmdFind->isEnabled());
    QVERIFY(dialog->chkCase->isChecked());
    QVERIFY(dialog->optDirection[0]->isChecked());
    QVERIFY(!dialog->optDirection[1]->isChecked());
    // Cancel stored the text but ran no search, so the next search still counts as the first one.
    QVERIFY(FreshSearch);
}

void tst_finddialog::searchFollowsTheActiveDocument() {
    frmNotePad* first = document;
    first->Text1->SetText(QStringLiteral("xx target"));
    CreateBlankDocument();
    frmNotePad* second = frame->activeDocument();
    second->Text1->SetText(QStringLiteral("target"));
    frmFind* dialog = openFind();
    QVERIFY(dialog);
    QTest::keyClicks(dialog->Text1, QStringLiteral("target"));

    dialog->cmdFind->click();
    QCOMPARE(second->Text1->SelLength(), 6);
    QCOMPARE(first->Text1->SelLength(), 0);

    // The dialog stays open and its text is not retyped. The same button now has to search the
    // other document, where "target" starts at 3.
    frame->activateDocument(first);
    dialog->cmdFind->click();
    QCOMPARE(first->Text1->SelStart(), 3);
    QCOMPARE(first->Text1->SelLength(), 6);
    QVERIFY(dialogs->messages.isEmpty());
}

// Clicking into a document brings the dialog back above the frame; the typing stays there.
void tst_finddialog::documentFocusRaisesTheDialog() {
    frmFind* dialog = openFind();
    QVERIFY(dialog);
    RaiseCounter counter;
    // Installed after the dialog has been shown and before the frame is activated, so only raises
    // caused by going back to the document are counted.
    dialog->installEventFilter(&counter);
    activateFrame();
    document->Text1->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), document->Text1);

    // At least one raise is asked for, not an exact number, since activating the frame and
    // focusing the text may each cause one.
    QVERIFY(counter.raised >= 1);
    QVERIFY(dialog->isVisible());
    QCOMPARE(QApplication::activeWindow(), frame.get());
    QCOMPARE(QApplication::focusWidget(), document->Text1);
    dialog->removeEventFilter(&counter);
}

// The dialog may outlive the last document; Find then has nothing to search.
void tst_finddialog::findWithNoDocumentDoesNothing() {
    frmFind* dialog = openFind();
    QVERIFY(dialog);
    QTest::keyClicks(dialog->Text1, QStringLiteral("abc"));
    document->close();
    QVERIFY(!frame->activeDocument());
    QVERIFY(dialog->isVisible());

    // Find is still enabled because the box holds text, so the click really goes through. It must
    // leave even SearchText untouched, not just skip the search.
    dialog->cmdFind->click();
    QVERIFY(dialogs->messages.isEmpty());
    QCOMPARE(SearchText, QString());
    QVERIFY(FreshSearch);
}

void tst_finddialog::longSelectionIsCarriedInWhole_data() {
    QTest::addColumn<int>("length");
    // QLineEdit holds 32767 characters unless told otherwise, so at 32768 a box left at its
    // default would lose the last character.
    QTest::newRow("one past the line edit's usual limit") << 32768;
    QTest::newRow("a long passage") << 70000;
}

// However long the selection, Ctrl+F takes all of it, and the first Find selects it again.
void tst_finddialog::longSelectionIsCarriedInWhole() {
    QFETCH(int, length);
    QString passage;
    passage.reserve(length);
    // The numbered words make each stretch of the passage different, so a cut or shifted copy
    // cannot compare equal. The loop may overshoot by part of a word, which truncate then removes
    // to give the exact length.
    for (int i = 0; passage.size() < length; ++i)
        passage += QStringLiteral("word%1 ").arg(i);
    passage.truncate(length);
    TextArea* area = document->Text1;
    area->SetText(QStringLiteral("before ") + passage + QStringLiteral(" after"));
    // "before " is 7 characters long, so the passage starts at 7.
    area->SetSelStart(7);
    area->SetSelLength(length);
    activateFrame();
    area->setFocus();

    // The real shortcut is sent to the text area in place of calling openFind, so the key has to
    // find its way from the focused document to the command. That needs the frame active and the
    // area focused, as arranged above.
    QTest::keyClick(area, Qt::Key_F, Qt::ControlModifier);
    frmFind* dialog = findDialog();
    QVERIFY(dialog);
    QTRY_COMPARE(QApplication::activeWindow(), dialog);
    QCOMPARE(dialog->Text1->text().size(), length);
    QCOMPARE(dialog->Text1->text(), passage);

    QTest::keyClick(dialog->Text1, Qt::Key_Return);
    QCOMPARE(area->SelStart(), 7);
    QCOMPARE(area->SelLength(), length);
    QVERIFY(dialogs->messages.isEmpty());
}

QTEST_MAIN(tst_finddialog)
#include "tst_finddialog.moc"
