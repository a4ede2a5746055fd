/*
 * Runs the Edit menu's Delete, Cut, Copy, Paste, Select All and Time/Date commands in a started
 * editor and compares the text, caret, selection, clipboard and changed flag they leave behind.
 * Most tests are table driven: a row gives a text and a selection, prepare loads them into the
 * document's text area, a menu action or key press runs the command, and the results are compared
 * with the row. The editor is started and stopped around every row, so no document state carries
 * over. The clipboard and the test clock live outside the document, so tests set them before the
 * command that uses them.
 */
#include "TestSupport.h"

#include "edit/EditCommands.h"
#include "platform/Clipboard.h"
#include "platform/DateTime.h"
#include "shell/DocumentCommands.h"
#include "shell/DocumentTable.h"
#include "shell/frmMDI.h"
#include "shell/frmNotePad.h"
#include "text/TextArea.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QLocale>
#include <QSignalSpy>
#include <QTest>
#include <memory>

// QObject has to be the first base, because moc requires it. EditorFixture is inherited privately,
// as nothing outside the tests needs it.
class tst_editcommands : public QObject, EditorFixture {
    Q_OBJECT

  private slots:
    void init();
    void cleanup();

    void deleteKey_data();
    void deleteKey();
    // Qt Test finds a test's rows by the suffix _data, so forwarding here runs the menu test over
    // the same rows as the key test.
    void deleteFromMenuMatchesKey_data() { deleteKey_data(); }
    void deleteFromMenuMatchesKey();
    void cutAndCopy_data();
    void cutAndCopy();
    void paste_data();
    void paste();
    void clipboardKeysReachTheMenu();
    void selectAll_data();
    void selectAll();
    void timeDate_data();
    void timeDate();
    void timeDateGoesToTheWindowWhoseMenuWasUsed();
    void clipboardCommandsWithNoDocumentDoNothing();

  private:
    // A document showing text with the given selection, its slot marked unchanged.
    TextArea* prepare(const QString& text, int selStart, int selLength);
    // Looks the flag up by the slot of the fixture's own document, so it tells nothing about a
    // second window opened by a test.
    bool Changed() const { return SlotStates[document->slot()].Changed; }
};

void tst_editcommands::init() {
    startEditor();
    // A failure here makes Qt Test skip the test function, so the tests can use document without
    // checking it again.
    QVERIFY(document);
}

void tst_editcommands::cleanup() {
    // Done here and not at the end of a test, because a failing QCOMPARE returns early and would
    // leave the fixed clock set for the next test.
    setClockForTesting(nullptr);
    stopEditor();
}

TextArea* tst_editcommands::prepare(const QString& text, int selStart, int selLength) {
    TextArea* area = document->Text1;
    // The text goes in first because the offsets refer to it, and the start is set before the
    // length that is counted from it.
    area->SetText(text);
    area->SetSelStart(selStart);
    area->SetSelLength(selLength);
    // Comes last, so that whatever loading the text did to the flag is wiped out and Changed()
    // afterwards reports the command alone.
    SetChanged(document->slot(), false);
    return area;
}

// ---- Delete ----

void tst_editcommands::deleteKey_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("selStart");
    QTest::addColumn<int>("selLength");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("caret");

    QTest::newRow("at the end") << "abc" << 3 << 0 << "abc" << 3;
    QTest::newRow("empty document") << "" << 0 << 0 << "" << 0;
    // Offset 4 is the length of the text, so there is nothing behind the caret to take, and the
    // break in front of it must stay.
    QTest::newRow("at the end behind a line break") << "ab\r\n" << 4 << 0 << "ab\r\n" << 4;
    QTest::newRow("before another character") << "abc" << 1 << 0 << "ac" << 1;
    QTest::newRow("before the first character") << "abc" << 0 << 0 << "bc" << 0;
    // The characters at offsets 2 and 3 go together; removing the CR alone would leave "ab\ncd".
    QTest::newRow("before CR LF joins the lines") << "ab\r\ncd" << 2 << 0 << "abcd" << 2;
    QTest::newRow("before the last CR LF") << "ab\r\n" << 2 << 0 << "ab" << 2;
    QTest::newRow("before a lone CR: the CR alone") << "ab\rcd" << 2 << 0 << "abcd" << 2;
    // Only the CR at offset 1 goes. The one at offset 2 belongs to the LF behind it, so a whole CR
    // LF remains.
    QTest::newRow("lone CR before CR LF keeps the break") << "a\r\r\nb" << 1 << 0 << "a\r\nb" << 1;
    QTest::newRow("before a lone LF") << "ab\ncd" << 2 << 0 << "abcd" << 2;
    QTest::newRow("selection") << "abcdef" << 1 << 3 << "aef" << 1;
    QTest::newRow("selection over a break") << "ab\r\ncd" << 1 << 4 << "ad" << 1;
    // The four selected characters are CR, LF, c and d, which leaves "ab" and "ef".
    QTest::newRow("selection from CR LF is removed whole") << "ab\r\ncdef" << 2 << 4 << "abef" << 2;
    // The selection ends right before the CR LF and must not be stretched over it: only the b
    // goes.
    QTest::newRow("selection of one letter before CR LF") << "ab\r\ncd" << 1 << 1 << "a\r\ncd" << 1;
}

// Del in the text area reaches the Edit menu's Delete, not the text area's own key handling.
void tst_editcommands::deleteKey() {
    QFETCH(QString, text);
    QFETCH(int, selStart);
    QFETCH(int, selLength);
    QFETCH(QString, expected);
    QFETCH(int, caret);

    frame->activateWindow();
    // Qt matches shortcuts against the active window, so a key sent before activation might not
    // reach the menu item.
    QVERIFY(QTest::qWaitForWindowActive(frame.get()));
    TextArea* area = prepare(text, selStart, selLength);
    area->setFocus();
    QSignalSpy deleteItem(documentBar().mnuEDelete, &QAction::triggered);

    QTest::keyClick(area, Qt::Key_Delete);

    // The text alone could not tell the menu's Delete from the text area's own. A count of exactly
    // one also rules out the item running twice.
    QCOMPARE(deleteItem.count(), 1);
    QCOMPARE(area->Text(), expected);
    QCOMPARE(area->SelStart(), caret);
    QCOMPARE(area->SelLength(), 0);
    // Rows where nothing can be deleted expect the same text back, and there the document must
    // stay unchanged.
    QCOMPARE(Changed(), expected != text);
}

void tst_editcommands::deleteFromMenuMatchesKey() {
    QFETCH(QString, text);
    QFETCH(int, selStart);
    QFETCH(int, selLength);
    QFETCH(QString, expected);
    QFETCH(int, caret);

    TextArea* area = prepare(text, selStart, selLength);
    // trigger() runs the action directly, so this test needs neither an active window nor the
    // focus.
    documentBar().mnuEDelete->trigger();

    QCOMPARE(area->Text(), expected);
    QCOMPARE(area->SelStart(), caret);
    QCOMPARE(Changed(), expected != text);
}

// ---- Cut and Copy ----

void tst_editcommands::cutAndCopy_data() {
    QTest::addColumn<bool>("cut");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("selStart");
    QTest::addColumn<int>("selLength");
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<QString>("remaining");

    QTest::newRow("cut a selection") << true << "one two" << 4 << 3 << "two"
                                     << "one ";
    // Cutting with no selection still replaces the clipboard, with an empty text, and leaves the
    // document unchanged.
    QTest::newRow("cut nothing") << true << "one two" << 2 << 0 << ""
                                 << "one two";
    QTest::newRow("cut a line break whole") << true << "a\r\nb" << 0 << 4 << "a\r\nb"
                                            << "";
    // Takes offsets 1 to 3, which are CR, b and LF. Neither lone break may turn into a CR LF on
    // its way to the clipboard.
    QTest::newRow("cut keeps a lone CR") << true << "a\rb\nc" << 1 << 3 << "\rb\n"
                                         << "ac";
    QTest::newRow("copy a selection") << false << "one two" << 0 << 3 << "one"
                                      << "one two";
    QTest::newRow("copy nothing") << false << "one two" << 3 << 0 << ""
                                  << "one two";
    QTest::newRow("copy a line break") << false << "x\r\ny" << 1 << 2 << "\r\n"
                                       << "x\r\ny";
}

void tst_editcommands::cutAndCopy() {
    QFETCH(bool, cut);
    QFETCH(QString, text);
    QFETCH(int, selStart);
    QFETCH(int, selLength);
    QFETCH(QString, clipboard);
    QFETCH(QString, remaining);

    // With a known text there beforehand, an empty clipboard in the "nothing" rows can only come
    // from the command.
    setClipboardText(QStringLiteral("what was there before"));
    TextArea* area = prepare(text, selStart, selLength);
    (cut ? documentBar().mnuECut : documentBar().mnuECopy)->trigger();

    QCOMPARE(getClipboardText(), clipboard);
    QCOMPARE(area->Text(), remaining);
    QCOMPARE(Changed(), remaining != text);
    if (cut) {
        QCOMPARE(area->SelStart(), selStart);
        QCOMPARE(area->SelLength(), 0);
    } else {
        // Copy must leave the selection standing, while Cut closes it to a caret at its start.
        QCOMPARE(area->SelStart(), selStart);
        QCOMPARE(area->SelLength(), selLength);
    }
}

// ---- Paste ----

void tst_editcommands::paste_data() {
    // Tells a clipboard holding an empty text from one that was cleared; Paste treats both alike
    // and just removes the selection.
    QTest::addColumn<bool>("clipboardHasText");
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("selStart");
    QTest::addColumn<int>("selLength");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("caret");

    QTest::newRow("at the caret") << true << "XY"
                                  << "abc" << 1 << 0 << "aXYbc" << 3;
    QTest::newRow("over a selection") << true << "XY"
                                      << "abcd" << 1 << 2 << "aXYd" << 3;
    // Six characters go in at offset 1, each CR LF counting as two, so the caret ends at 7.
    QTest::newRow("line breaks arrive whole") << true << "1\r\n2\r\n"
                                              << "ab" << 1 << 0 << "a1\r\n2\r\nb" << 7;
    QTest::newRow("lone breaks arrive as they are") << true << "1\r2\n3"
                                                    << "ab" << 2 << 0 << "ab1\r2\n3" << 7;
    QTest::newRow("no text removes the selection") << false << ""
                                                   << "abcd" << 1 << 2 << "ad" << 1;
    QTest::newRow("no text and no selection") << false << ""
                                              << "abcd" << 2 << 0 << "abcd" << 2;
    QTest::newRow("empty text removes the selection") << true << ""
                                                      << "abcd" << 0 << 4 << "" << 0;
}

void tst_editcommands::paste() {
    QFETCH(bool, clipboardHasText);
    QFETCH(QString, clipboard);
    QFETCH(QString, text);
    QFETCH(int, selStart);
    QFETCH(int, selLength);
    QFETCH(QString, expected);
    QFETCH(int, caret);

    if (clipboardHasText)
        setClipboardText(clipboard);
    else
        QGuiApplication::clipboard()->clear();
    TextArea* area = prepare(text, selStart, selLength);
    documentBar().mnuEPaste->trigger();

    QCOMPARE(area->Text(), expected);
    // The length is asked for separately and must count a CR LF as two, as the text itself does.
    QCOMPARE(area->textLength(), expected.size());
    QCOMPARE(area->SelStart(), caret);
    QCOMPARE(area->SelLength(), 0);
    QCOMPARE(Changed(), expected != text);
}

// Ctrl+A, Ctrl+C, Ctrl+X and Ctrl+V typed in the text area run the Edit menu's items.
void tst_editcommands::clipboardKeysReachTheMenu() {
    frame->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(frame.get()));
    TextArea* area = prepare(QStringLiteral("ab\r\ncd"), 0, 0);
    area->setFocus();
    const DocumentMenus& m = documentBar();
    QSignalSpy selectAll(m.mnuESelectAll, &QAction::triggered);
    QSignalSpy copy(m.mnuECopy, &QAction::triggered);
    QSignalSpy cut(m.mnuECut, &QAction::triggered);
    QSignalSpy paste(m.mnuEPaste, &QAction::triggered);

    // The key presses build on each other: Ctrl+A makes the selection, Ctrl+C keeps it, and Ctrl+X
    // then removes the same six characters.
    QTest::keyClick(area, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(selectAll.count(), 1);
    QCOMPARE(area->SelLength(), 6);
    QTest::keyClick(area, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(copy.count(), 1);
    QCOMPARE(getClipboardText(), QStringLiteral("ab\r\ncd"));
    QTest::keyClick(area, Qt::Key_X, Qt::ControlModifier);
    QCOMPARE(cut.count(), 1);
    QCOMPARE(area->Text(), QString());
    // The first paste leaves the caret behind its six characters, so the second lands after them
    // and the caret ends at 12.
    QTest::keyClick(area, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(area, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(paste.count(), 2);
    QCOMPARE(area->Text(), QStringLiteral("ab\r\ncdab\r\ncd"));
    QCOMPARE(area->SelStart(), 12);
}

// ---- Select All ----

void tst_editcommands::selectAll_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("caret");
    QTest::addColumn<int>("length");

    QTest::newRow("empty document") << "" << 0 << 0;
    QTest::newRow("ten characters") << "0123456789" << 4 << 10;
    QTest::newRow("line breaks count twice") << "ab\r\ncd\r\n" << 8 << 8;
    QTest::newRow("lone breaks count once") << "a\rb\nc" << 2 << 5;
}

void tst_editcommands::selectAll() {
    QFETCH(QString, text);
    QFETCH(int, caret);
    QFETCH(int, length);

    TextArea* area = prepare(text, caret, 0);
    documentBar().mnuESelectAll->trigger();

    QCOMPARE(area->SelStart(), 0);
    QCOMPARE(area->SelLength(), length);
    QCOMPARE(area->SelText(), text);
    // Selecting is not an edit, so the flag must stay as prepare left it.
    QVERIFY(!Changed());
}

// ---- Time/Date ----

void tst_editcommands::timeDate_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("selStart");
    QTest::addColumn<int>("selLength");
    // The inserted date depends on the system's locale, so a row gives only the text that must
    // remain on either side of it.
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");

    QTest::newRow("at the caret") << "ab" << 1 << 0 << "a"
                                  << "b";
    QTest::newRow("over a selection") << "abcd" << 1 << 2 << "a"
                                      << "d";
    QTest::newRow("over a line break") << "a\r\nb" << 1 << 2 << "a"
                                       << "b";
    QTest::newRow("empty document") << "" << 0 << 0 << ""
                                    << "";
}

// The general date: the short date, a space and the long time, with no time zone.
void tst_editcommands::timeDate() {
    QFETCH(QString, text);
    QFETCH(int, selStart);
    QFETCH(int, selLength);
    QFETCH(QString, before);
    QFETCH(QString, after);

    const QDateTime when(QDate(2031, 11, 27), QTime(16, 7, 49));
    setClockForTesting([when] { return when; });
    TextArea* area = prepare(text, selStart, selLength);
    barFor(document).mnuETime->trigger();

    const QString result = area->Text();
    QVERIFY2(result.startsWith(before) && result.endsWith(after), qPrintable(result));
    // What lies between the two remains is the inserted stamp. For "abcd" with "bc" selected, that
    // is everything between "a" and "d".
    const QString stamp = result.mid(before.size(), result.size() - before.size() - after.size());
    const QLocale locale = QLocale::system();
    const QString date = locale.toString(when.date(), QLocale::ShortFormat);
    QVERIFY2(stamp.startsWith(date + u' '), qPrintable(stamp));
    // Minutes and seconds are looked for below, but not the hour, which a twelve-hour locale shows
    // as 4 instead of 16.
    const QString time = stamp.mid(date.size() + 1);
    // The long time shows the seconds, and no zone.
    QVERIFY2(time.contains(QLatin1String("07")) && time.contains(QLatin1String("49")),
             qPrintable(time));
    QVERIFY2(!time.contains(when.timeZoneAbbreviation()), qPrintable(time));
    QCOMPARE(area->SelStart(), before.size() + stamp.size());
    QCOMPARE(area->SelLength(), 0);
    QVERIFY(Changed());
}

// Time/Date writes into the window whose menu item was chosen, even if another one is active.
void tst_editcommands::timeDateGoesToTheWindowWhoseMenuWasUsed() {
    setClockForTesting([] { return QDateTime(QDate(2030, 1, 2), QTime(3, 4, 5)); });
    frmNotePad* first = document;
    CreateBlankDocument();
    frmNotePad* second = frame->activeDocument();
    // The new window has to be the active one, or using the first window's menu would prove
    // nothing.
    QVERIFY(second && second != first);

    barFor(first).mnuETime->trigger();

    // The fixed clock makes this comparison exact; with a running one the second could change
    // between the menu command and this call.
    QCOMPARE(first->Text1->Text(), generalDateNow());
    QCOMPARE(second->Text1->Text(), QString());
}

// With every document window closed, the toolbar can still ask for Cut, Copy and Paste.
void tst_editcommands::clipboardCommandsWithNoDocumentDoNothing() {
    document->Text1->SetText(QStringLiteral("abc"));
    // Marked unchanged, so that closing the window has no edited text to ask about; the check for
    // messages at the end covers the closing too.
    SetChanged(document->slot(), false);
    document->close();
    QCoreApplication::processEvents();
    QVERIFY(!frame->activeDocument());
    // Set after the window is gone, so any Cut or Copy that wrote to the clipboard without a
    // document would show up below.
    setClipboardText(QStringLiteral("kept"));

    // What the menus and the toolbar pass while no document is open.
    TextArea* none = frame->activeText();
    QVERIFY(!none);
    CutSelection(none);
    CopySelection(none);
    PasteText(none);
    selectAllCommand(none);
    deleteCommand(none);

    QCOMPARE(getClipboardText(), QStringLiteral("kept"));
    QVERIFY(dialogs->messages.isEmpty());
}

QTEST_MAIN(tst_editcommands)
#include "tst_editcommands.moc"
