// The question before a changed document closes, alone and in a frame close.

#include "FileTestHelpers.h"
#include "TestSupport.h"
#include "platform/MessageBox.h"
#include "shell/DocumentTable.h"
#include "shell/frmMDI.h"
#include "shell/frmNotePad.h"
#include "text/TextArea.h"
#include "text/TextCase.h"

#include <QDir>
#include <QtTest>

namespace {

// Builds the text a test expects from a caption alone. The line break is a line feed followed by a
// carriage return, in that order, so swapping the two would make the comparisons fail. For an
// opened file callers pass the upper-cased path.
QString promptFor(const QString& caption) {
    return QStringLiteral("The text in [") + caption + QStringLiteral("] has changed.") +
           QChar(10) + QChar(13) + QStringLiteral("Do you want to save the changes?");
}

// Moves to the end first, so text already there is kept wherever the cursor stood: "before" with
// ", after" typed becomes "before, after". Real key events reach the text box, which is how the
// document comes to count as changed.
void edit(frmNotePad* window, const QString& text) {
    window->Text1->moveCursor(QTextCursor::End);
    QTest::keyClicks(window->Text1, text);
}

// A window counts as open when the frame lists it and its slot is not closed. The list is asked
// first because it compares pointers only: for a window that has gone, the && stops before
// window->slot() would touch it.
bool isOpen(frmNotePad* window) {
    return mdiFrame()->documentWindows().contains(window) && !SlotStates[window->slot()].Closed;
}

} // namespace

// Tests queue answers in dialogs before they trigger a close, then read the requests recorded
// there, in the order they were made. The sandbox's endCount tells whether the program came to its
// end.
class tst_closeprompt : public QObject, EditorFixture {
    Q_OBJECT

  private slots:
    // Qt Test runs this before each test and each data row, so the tests can count on one start-up
    // document, captioned Untitled, in slot 1.
    void init() { startEditor(); }
    void cleanup() { stopEditor(); }
    void unchangedClosesSilently_data();
    void unchangedClosesSilently();
    void messageOfABlankDocument();
    void yesOnUntitledAsksForAName();
    void titleWhileMaximized();
    void yesOnUntitledThenCancelKeepsTheWindow_data();
    void yesOnUntitledThenCancelKeepsTheWindow();
    void yesOnFileWritesWithoutDialog();
    void yesWithFailedWriteKeepsTheWindow();
    void noDiscards();
    void cancelKeepsTheWindow();
    void frameCloseStopsAtCancel();
    void frameCloseEndsWhenAllAgree();
};

void tst_closeprompt::unchangedClosesSilently_data() {
    QTest::addColumn<int>("how");
    QTest::newRow("Close command") << 0;
    QTest::newRow("close control") << 1;
    QTest::newRow("frame close") << 2;
}

void tst_closeprompt::unchangedClosesSilently() {
    QFETCH(int, how);
    frmNotePad* window = frame->documentWindows().front();
    // The command and the control close one document; the frame close goes through the documents
    // and then ends the program. Exactly one of the three runs for a row.
    if (how == 0) barFor(window).mnuFClose->trigger();
    if (how == 1) window->close();
    if (how == 2) frame->close();
    QVERIFY(dialogs->messages.isEmpty());
    QVERIFY(SlotStates[1].Closed);
    QCOMPARE(sandbox->endCount, how == 2 ? 1 : 0);
}

void tst_closeprompt::messageOfABlankDocument() {
    CreateBlankDocument();
    frmNotePad* window = frame->activeDocument();
    QCOMPARE(window->caption(), QStringLiteral("Untitled:2"));
    edit(window, QStringLiteral("x"));
    dialogs->messageAnswers = {vbCancel};
    barFor(window).mnuFClose->trigger();
    QCOMPARE(dialogs->messages.size(), 1);
    // Spelled out without promptFor, so the helper's own wording and line break are held against a
    // literal.
    QCOMPARE(dialogs->messages[0].text, QStringLiteral("The text in [Untitled:2] has changed.\n\r"
                                                       "Do you want to save the changes?"));
    QCOMPARE(dialogs->messages[0].style, 51);
    QCOMPARE(dialogs->messages[0].title, frame->windowTitle());
    QCOMPARE(dialogs->messages[0].title, QStringLiteral("Ludwen"));
}

void tst_closeprompt::yesOnUntitledAsksForAName() {
    frmNotePad* window = frame->documentWindows().front();
    edit(window, QStringLiteral("keep this"));
    const QString path = sandbox->path(QStringLiteral("kept.txt"));
    dialogs->messageAnswers = {vbYes};
    // Two queues feed one close: Yes answers the question, then the path answers the save dialog
    // it leads to.
    dialogs->fileAnswers = {path};
    barFor(window).mnuFClose->trigger();
    QCOMPARE(dialogs->messages[0].text, promptFor(QStringLiteral("Untitled")));
    QCOMPARE(dialogs->files.size(), 1);
    QCOMPARE(dialogs->files[0].mode, FileRequest::Save);
    QCOMPARE(dialogs->files[0].fileName, QStringLiteral("untitled.txt"));
    // The nine characters typed carry no line end; the save adds the carriage return and line
    // feed.
    QCOMPARE(readBytes(path), QByteArray("keep this\r\n"));
    QVERIFY(SlotStates[1].Closed);
    QVERIFY(!SlotStates[1].Changed);
    // The prompt's save is not a Save As: the list stays as it was.
    QVERIFY(!QFileInfo::exists(sandbox->settingsFile()));
}

// Qt adds the maximized document's name to the frame's caption; the prompt keeps the program's.
void tst_closeprompt::titleWhileMaximized() {
    QVERIFY(QTest::qWaitForWindowActive(frame.get()));
    frmNotePad* window = frame->activeDocument();
    window->showMaximized();
    // Confirms that the frame's caption really carries the document's name; otherwise the title
    // checks below would pass without testing anything.
    QCOMPARE(frame->windowTitle(), QStringLiteral("Ludwen - [Untitled]"));
    edit(window, QStringLiteral("x"));
    dialogs->messageAnswers = {vbCancel, vbCancel};
    window->close();
    frame->close();
    QCOMPARE(dialogs->messages.size(), 2);
    for (const MessageRequest& asked : dialogs->messages)
        QCOMPARE(asked.title, QStringLiteral("Ludwen"));
}

// Yes, then the save dialog cancelled: the user asked to keep the text, so nothing closes.
void tst_closeprompt::yesOnUntitledThenCancelKeepsTheWindow_data() {
    QTest::addColumn<bool>("frameClose");
    QTest::newRow("Close command") << false;
    QTest::newRow("frame close") << true;
}

void tst_closeprompt::yesOnUntitledThenCancelKeepsTheWindow() {
    QFETCH(bool, frameClose);
    CreateBlankDocument();
    CreateBlankDocument();
    // Taken once, before closing starts: the start-up document, Untitled:2 and a third, in the
    // order a frame close asks them.
    const QList<frmNotePad*> windows = frame->documentWindows();
    frmNotePad* window = windows[1];
    for (frmNotePad* w : windows)
        edit(w, QStringLiteral("kept"));
    // A frame close asks the first document (No) and stops at the second.
    dialogs->messageAnswers = frameClose ? std::deque<int>{vbNo, vbYes} : std::deque<int>{vbYes};
    // An empty optional stands for a save dialog the user cancels.
    dialogs->fileAnswers = {std::nullopt};
    if (frameClose)
        frame->close();
    else
        barFor(window).mnuFClose->trigger();
    // In the frame row the first document takes the No and Untitled:2 the Yes, making two
    // questions; the command row asks only about Untitled:2. The last question is thus the same in
    // both.
    QCOMPARE(dialogs->messages.size(), frameClose ? 2 : 1);
    QCOMPARE(dialogs->messages.back().text, promptFor(QStringLiteral("Untitled:2")));
    QCOMPARE(dialogs->files.size(), 1);
    QCOMPARE(dialogs->files[0].fileName, QStringLiteral("untitled.txt"));
    for (frmNotePad* w : windows) {
        QVERIFY(isOpen(w));
        QCOMPARE(w->Text1->Text(), QStringLiteral("kept"));
        QVERIFY(SlotStates[w->slot()].Changed);
    }
    QCOMPARE(window->caption(), QStringLiteral("Untitled:2"));
    QCOMPARE(sandbox->endCount, 0);
    QCOMPARE(QDir(sandbox->dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
             QStringList());
}

void tst_closeprompt::yesOnFileWritesWithoutDialog() {
    // In a folder of mixed case the upper-case caption names no file: the write must reach the
    // path as opened.
    QVERIFY(QDir(sandbox->dir.path()).mkdir(QStringLiteral("Notes")));
    const QString path = sandbox->path(QStringLiteral("Notes/today.txt"));
    QVERIFY(writeBytes(path, "before"));
    // The Open command gets its path through the same scripted dialogs, so this already adds one
    // entry to dialogs->files.
    frmNotePad* window = openThroughCommand(*dialogs, path);
    QVERIFY(window);
    edit(window, QStringLiteral(", after"));
    dialogs->messageAnswers = {vbYes};
    barFor(window).mnuFClose->trigger();
    QCOMPARE(dialogs->messages.size(), 1);
    QCOMPARE(dialogs->messages[0].text, promptFor(upperCase(path)));
    QCOMPARE(dialogs->files.size(), 1); // only the Open's
    QCOMPARE(readBytes(path), QByteArray("before, after\r\n"));
    QVERIFY(!QFileInfo::exists(upperCase(path)));
    QVERIFY(!isOpen(window));
}

// The write after a Yes failed: closing would lose the edits the user asked to keep.
void tst_closeprompt::yesWithFailedWriteKeepsTheWindow() {
    QVERIFY(QDir(sandbox->dir.path()).mkdir(QStringLiteral("gone")));
    const QString path = sandbox->path(QStringLiteral("gone/doc.txt"));
    QVERIFY(writeBytes(path, "doc"));
    frmNotePad* window = openThroughCommand(*dialogs, path);
    QVERIFY(window);
    edit(window, QStringLiteral(" with edits"));
    // With its folder gone the file can be neither rewritten nor created, so the save fails
    // whatever rights the user running the tests has.
    QVERIFY(QDir(sandbox->path(QStringLiteral("gone"))).removeRecursively());

    // Alone, and in a frame close, which it stops.
    dialogs->messageAnswers = {vbYes, vbOK, vbYes, vbOK};
    barFor(window).mnuFClose->trigger();
    QVERIFY(isOpen(window));
    frame->close();
    QVERIFY(isOpen(window));
    QCOMPARE(sandbox->endCount, 0);

    // The start-up document is unchanged and asks nothing; each attempt is the prompt, then the
    // failure.
    QCOMPARE(dialogs->messages.size(), 4);
    // Each attempt fills two entries: the question at 0 and 2, the failure message at 1 and 3.
    for (int attempt : {0, 2}) {
        QCOMPARE(dialogs->messages[attempt].text, promptFor(upperCase(path)));
        QCOMPARE(dialogs->messages[attempt + 1].style, 48);
        QVERIFY(dialogs->messages[attempt + 1].text.startsWith(QStringLiteral("Can't save file: ") +
                                                               path));
    }
    QCOMPARE(window->Text1->Text(), QStringLiteral("doc with edits"));
    QVERIFY(SlotStates[window->slot()].Changed);
}

void tst_closeprompt::noDiscards() {
    const QString path = sandbox->path(QStringLiteral("untouched.txt"));
    QVERIFY(writeBytes(path, "as it was"));
    frmNotePad* window = openThroughCommand(*dialogs, path);
    // Kept before the close, because window may not outlive it, while the slot's state can still
    // be read.
    const int slot = window->slot();
    edit(window, QStringLiteral("!"));
    dialogs->messageAnswers = {vbNo};
    barFor(window).mnuFClose->trigger();
    QCOMPARE(dialogs->messages.size(), 1);
    // The text still has no line end, which a save would have added, so the file was not
    // rewritten.
    QCOMPARE(readBytes(path), QByteArray("as it was"));
    QVERIFY(SlotStates[slot].Closed);
    QVERIFY(SlotStates[slot].Changed); // a closed slot keeps the flag it had
    QCOMPARE(dialogs->files.size(), 1);
}

void tst_closeprompt::cancelKeepsTheWindow() {
    frmNotePad* window = frame->documentWindows().front();
    edit(window, QStringLiteral("still here"));
    dialogs->messageAnswers = {vbCancel, vbCancel};
    barFor(window).mnuFClose->trigger();
    QVERIFY(isOpen(window));
    QCOMPARE(window->Text1->Text(), QStringLiteral("still here"));
    QCOMPARE(window->caption(), QStringLiteral("Untitled"));
    QVERIFY(SlotStates[1].Changed);
    // The menu command and the window's own close control must ask alike, and the first Cancel
    // must leave the document changed for the second to ask at all.
    window->close();
    QCOMPARE(dialogs->messages.size(), 2);
    QCOMPARE(dialogs->messages[1].text, dialogs->messages[0].text);
    QVERIFY(isOpen(window));
    QVERIFY(dialogs->files.isEmpty());
}

// Three changed documents: No to the first, Cancel to the second, and the third is never asked.
void tst_closeprompt::frameCloseStopsAtCancel() {
    CreateBlankDocument();
    CreateBlankDocument();
    const QList<frmNotePad*> windows = frame->documentWindows();
    QCOMPARE(windows.size(), 3);
    for (frmNotePad* window : windows)
        edit(window, QStringLiteral("edited"));
    // Two answers for three changed documents: the questions end at the Cancel, and the size check
    // below would catch a third.
    dialogs->messageAnswers = {vbNo, vbCancel};
    // File > Exit of a document window closes the frame->
    documentBar().mnuFExit->trigger();
    QCOMPARE(dialogs->messages.size(), 2);
    QCOMPARE(dialogs->messages[0].text, promptFor(QStringLiteral("Untitled")));
    QCOMPARE(dialogs->messages[1].text, promptFor(QStringLiteral("Untitled:2")));
    // The No given for the first document has no effect once the second is cancelled: it keeps its
    // window, text and flag like the others.
    for (frmNotePad* window : windows) {
        QVERIFY(isOpen(window));
        QCOMPARE(window->Text1->Text(), QStringLiteral("edited"));
        QVERIFY(SlotStates[window->slot()].Changed);
    }
    QVERIFY(frame->isVisible());
    QCOMPARE(sandbox->endCount, 0);
}

void tst_closeprompt::frameCloseEndsWhenAllAgree() {
    const QString path = sandbox->path(QStringLiteral("saved.txt"));
    QVERIFY(writeBytes(path, "one"));
    frmNotePad* file = openThroughCommand(*dialogs, path);
    edit(file, QStringLiteral(" two"));
    edit(frame->documentWindows().front(), QStringLiteral("thrown away"));
    // Answers follow the order of the documents, not of the edits: the start-up document comes
    // first and takes the No, the opened file takes the Yes.
    dialogs->messageAnswers = {vbNo, vbYes};
    frame->close();
    QCOMPARE(dialogs->messages.size(), 2);
    QCOMPARE(readBytes(path), QByteArray("one two\r\n"));
    QVERIFY(!HasOpenDocuments());
    QCOMPARE(sandbox->endCount, 1);
}

QTEST_MAIN(tst_closeprompt)
#include "tst_closeprompt.moc"
