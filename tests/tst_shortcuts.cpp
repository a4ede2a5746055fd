// Every shortcut of both menu bars, pressed as a user presses it, with one document window or
// several, and with the active one maximized (its controls then sit in the frame's menu bar).
#include "TestSupport.h"

#include "edit/Search.h"
#include "edit/frmFind.h"
#include "platform/Clipboard.h"
#include "platform/MessageBox.h"
#include "shell/DocumentTable.h"
#include "shell/frmMDI.h"
#include "shell/frmNotePad.h"
#include "text/TextArea.h"

#include <QLineEdit>
#include <QMdiArea>
#include <QPointer>
#include <QtTest>

namespace {

// Outcomes that a pressed key can have. The data functions store them as int, and the switch in
// each test turns them back into checks. One key may have two outcomes: Ctrl+W is ClosesActive for
// an unchanged document and AsksBeforeClosing for a changed one.
enum Effect {
    NewWindow,
    OpenDialog,
    ClosesActive,
    AsksBeforeClosing,
    SaveDialog,
    FrameCloses,
    Cut,
    Copy,
    Paste,
    Delete,
    SelectAll,
    FindShown,
    FindsNext,
    NextWindow,
};

// The text of the active document, with "bc" selected.
const QString kText = QStringLiteral("abcb");

} // namespace

// QObject has to stay the first base, as moc requires. EditorFixture is inherited privately and
// supplies the frame, dialogs and sandbox that the tests use.
class tst_shortcuts : public QObject, EditorFixture {
    Q_OBJECT

  private slots:
    // Qt Test runs init and cleanup around every data row, so each key starts with a new editor
    // and no row sees windows or text left by another. The warning check is set first so that it
    // also covers the start of the editor.
    void init() {
        // A key held by two owners runs neither; Qt says so in this message.
        QTest::failOnWarning(QRegularExpression(QStringLiteral("Ambiguous shortcut")));
        startEditor();
    }
    void cleanup() { stopEditor(); }
    void documentBar_data();
    void documentBar();
    void frameBar_data();
    void frameBar();
    void keysActOnTheWindowMadeActive_data();
    void keysActOnTheWindowMadeActive();
};

// Crosses 15 key entries with 4 layouts. Ctrl+Tab is left out of the two layouts with one window,
// since there is no other window to go to, which gives 60 - 2 = 58 rows.
void tst_shortcuts::documentBar_data() {
    QTest::addColumn<QKeySequence>("key");
    QTest::addColumn<int>("effect");
    QTest::addColumn<int>("windows");
    QTest::addColumn<bool>("maximized");
    const struct {
        const char* key;
        Effect effect;
    } keys[] = {
        {"Ctrl+N", NewWindow},
        {"Ctrl+O", OpenDialog},
        {"Ctrl+W", ClosesActive},
        {"Ctrl+W", AsksBeforeClosing},
        {"Ctrl+S", SaveDialog},
        {"Ctrl+Q", FrameCloses},
        {"Ctrl+X", Cut},
        {"Ctrl+C", Copy},
        {"Ctrl+V", Paste},
        {"Del", Delete},
        {"Ctrl+A", SelectAll},
        {"Ctrl+F", FindShown},
        {"F3", FindsNext},
        // Qt's own keys for the subwindows stay theirs.
        {"Ctrl+F4", ClosesActive},
        {"Ctrl+Tab", NextWindow},
    };
    const struct {
        const char* name;
        int windows;
        bool maximized;
    } layouts[] = {{"one window", 1, false},
                   {"three windows", 3, false},
                   {"one maximized", 1, true},
                   {"three, active maximized", 3, true}};
    for (const auto& layout : layouts) {
        for (const auto& k : keys) {
            if (k.effect == NextWindow && layout.windows == 1) continue;
            // Ctrl+W is listed twice, so the suffix keeps the row names apart: "Ctrl+W, one
            // window" and "Ctrl+W edited, one window".
            const char* extra = k.effect == AsksBeforeClosing ? " edited" : "";
            QTest::addRow("%s%s, %s", k.key, extra, layout.name)
                << QKeySequence(QString::fromLatin1(k.key)) << int(k.effect) << layout.windows
                << layout.maximized;
        }
    }
}

void tst_shortcuts::documentBar() {
    QFETCH(QKeySequence, key);
    QFETCH(int, effect);
    QFETCH(int, windows);
    QFETCH(bool, maximized);
    QVERIFY(QTest::qWaitForWindowActive(frame.get()));
    // Counting starts at 1 because the started editor already has one document; three windows need
    // two more.
    for (int i = 1; i < windows; ++i)
        CreateBlankDocument();
    // The key may destroy this window. QPointer then turns null instead of dangling, and the slot
    // number is read now because the closing check needs it afterwards.
    QPointer<frmNotePad> active = frame->activeDocument();
    const int slot = active->slot();
    if (maximized) {
        active->showMaximized();
        QVERIFY(active->isMaximized());
    }
    TextArea* text = active->Text1;
    text->SetText(kText);
    // Offset 1 and length 2 in "abcb" select "bc".
    text->SetSelStart(1);
    text->SetSelLength(2);
    // Set after the text, so the flag has the value this row needs whatever SetText did to it.
    // Only the AsksBeforeClosing rows start as changed.
    SetChanged(slot, effect == AsksBeforeClosing);
    // Differs from the selected "bc", so Cut and Copy must visibly replace it and Delete must
    // visibly leave it alone.
    setClipboardText(QStringLiteral("XY"));
    SearchText = QStringLiteral("b");
    // Leaves a bare caret at offset 1, so the search starts from a known place with nothing
    // selected.
    if (effect == FindsNext) text->SetSelLength(0);
    dialogs->messageAnswers = {vbCancel};
    text->setFocus();
    // The key is sent to this widget, so the row means something only if the text really holds the
    // focus.
    QCOMPARE(QApplication::focusWidget(), text);

    QTest::keySequence(text, key);

    const int count = static_cast<int>(frame->documentWindows().size());
    // The three outcomes left out here change the number of windows and check it themselves; any
    // other key must leave it as it was.
    if (effect != NewWindow && effect != ClosesActive && effect != FrameCloses)
        QCOMPARE(count, windows);
    switch (effect) {
    case NewWindow:
        QCOMPARE(count, windows + 1);
        QCOMPARE(frame->activeDocument()->caption(),
                 QStringLiteral("Untitled:%1").arg(windows + 1));
        break;
    case OpenDialog:
        QCOMPARE(dialogs->files.size(), 1);
        QCOMPARE(dialogs->files[0].mode, FileRequest::Open);
        break;
    case ClosesActive:
        QCOMPARE(count, windows - 1);
        QVERIFY(!frame->documentWindows().contains(active.data()));
        // The slot's record is read by number, which still works once the window itself is gone.
        QVERIFY(SlotStates[slot].Closed);
        QVERIFY(dialogs->messages.isEmpty());
        break;
    case AsksBeforeClosing:
        // Cancel keeps the edited window and its text.
        QCOMPARE(dialogs->messages.size(), 1);
        QVERIFY(dialogs->messages[0].text.startsWith(QStringLiteral("The text in [")));
        QVERIFY(frame->documentWindows().contains(active.data()));
        QCOMPARE(text->Text(), kText);
        break;
    case SaveDialog:
        QCOMPARE(dialogs->files.size(), 1);
        QCOMPARE(dialogs->files[0].mode, FileRequest::Save);
        break;
    case FrameCloses:
        QVERIFY(frame->documentWindows().isEmpty());
        QCOMPARE(sandbox->endCount, 1);
        break;
    case Cut:
        QCOMPARE(getClipboardText(), QStringLiteral("bc"));
        // Taking "bc" out of "abcb" leaves "ab".
        QCOMPARE(text->Text(), QStringLiteral("ab"));
        break;
    case Copy:
        QCOMPARE(getClipboardText(), QStringLiteral("bc"));
        QCOMPARE(text->Text(), kText);
        break;
    case Paste:
        QCOMPARE(text->Text(), QStringLiteral("aXYb"));
        // "XY" replaces the selected "bc": "a" + "XY" + "b".
        break;
    case Delete:
        QCOMPARE(text->Text(), QStringLiteral("ab"));
        QCOMPARE(getClipboardText(), QStringLiteral("XY"));
        break;
    case SelectAll:
        QCOMPARE(text->SelStart(), 0);
        QCOMPARE(text->SelLength(), kText.size());
        break;
    case FindShown:
        QVERIFY(findDialog());
        QVERIFY(findDialog()->isVisible());
        // The dialog must show the selection "bc", not the earlier search text "b".
        QCOMPARE(findDialog()->Text1->text(), QStringLiteral("bc"));
        break;
    case FindsNext:
        // With SearchText already set, F3 searches without opening the dialog. It must find the
        // "b" at the caret, offset 1, and not the later one at offset 3.
        QVERIFY(!findDialog());
        QCOMPARE(text->SelStart(), 1);
        QCOMPARE(text->SelLength(), 1);
        break;
    case NextWindow:
        QVERIFY(frame->activeDocument() != active);
        break;
    }
    if (effect != FrameCloses) QCOMPARE(sandbox->endCount, 0);
}

void tst_shortcuts::frameBar_data() {
    QTest::addColumn<QKeySequence>("key");
    QTest::addColumn<int>("effect");
    QTest::newRow("Ctrl+N") << QKeySequence(QStringLiteral("Ctrl+N")) << int(NewWindow);
    QTest::newRow("Ctrl+O") << QKeySequence(QStringLiteral("Ctrl+O")) << int(OpenDialog);
    QTest::newRow("Ctrl+Q") << QKeySequence(QStringLiteral("Ctrl+Q")) << int(FrameCloses);
}

// The frame's own bar is on screen once the last document has closed by its key.
void tst_shortcuts::frameBar() {
    QFETCH(QKeySequence, key);
    QFETCH(int, effect);
    QVERIFY(QTest::qWaitForWindowActive(frame.get()));
    frmNotePad* last = frame->activeDocument();
    last->Text1->setFocus();
    QTest::keySequence(last->Text1, QKeySequence(QStringLiteral("Ctrl+W")));
    QVERIFY(frame->documentWindows().isEmpty());
    QCOMPARE(frame->menusOnScreen(), frame->menus.bar());

    // Closing the last document can leave no widget with the focus; the frame then receives the
    // key.
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : frame.get();
    QTest::keySequence(target, key);
    const int count = static_cast<int>(frame->documentWindows().size());
    switch (effect) {
    case NewWindow:
        QCOMPARE(count, 1);
        // Numbering is back at 1, since the first document has closed.
        QCOMPARE(frame->activeDocument()->caption(), QStringLiteral("Untitled:1"));
        QCOMPARE(frame->menusOnScreen(), frame->documentBar->menus.bar());
        break;
    case OpenDialog:
        QCOMPARE(dialogs->files.size(), 1);
        QCOMPARE(dialogs->files[0].mode, FileRequest::Open);
        QCOMPARE(count, 0);
        break;
    case FrameCloses:
        QCOMPARE(sandbox->endCount, 1);
        break;
    }
    if (effect != FrameCloses) QCOMPARE(sandbox->endCount, 0);
    QVERIFY(dialogs->messages.isEmpty());
}

void tst_shortcuts::keysActOnTheWindowMadeActive_data() {
    QTest::addColumn<QKeySequence>("key");
    QTest::addColumn<int>("effect");
    QTest::newRow("Ctrl+W") << QKeySequence(QStringLiteral("Ctrl+W")) << int(ClosesActive);
    QTest::newRow("Ctrl+S") << QKeySequence(QStringLiteral("Ctrl+S")) << int(SaveDialog);
    QTest::newRow("Ctrl+F") << QKeySequence(QStringLiteral("Ctrl+F")) << int(FindShown);
    QTest::newRow("F3") << QKeySequence(Qt::Key_F3) << int(FindsNext);
    QTest::newRow("Ctrl+X") << QKeySequence(QStringLiteral("Ctrl+X")) << int(Cut);
}

// Every window shares one bar: after a switch to an older window its keys act on that window,
// and the others keep their text, selection and file.
void tst_shortcuts::keysActOnTheWindowMadeActive() {
    QFETCH(QKeySequence, key);
    QFETCH(int, effect);
    QVERIFY(QTest::qWaitForWindowActive(frame.get()));
    QPointer<frmNotePad> first = frame->activeDocument();
    CreateBlankDocument();
    CreateBlankDocument();
    // Relies on the list having the oldest window first, so dropping one entry leaves the two just
    // created.
    const QList<frmNotePad*> others = frame->documentWindows().mid(1);
    for (frmNotePad* other : others) {
        // A key that reached the wrong window would show here: Ctrl+X, for example, would turn
        // "zbz" into "zz".
        other->Text1->SetText(QStringLiteral("zbz"));
        other->Text1->SetSelStart(1);
        other->Text1->SetSelLength(1);
        SetChanged(other->slot(), false);
    }
    frame->activateDocument(first);
    TextArea* text = first->Text1;
    text->SetText(kText);
    text->SetSelStart(1);
    text->SetSelLength(effect == FindsNext ? 0 : 2);
    // With every document unchanged, Ctrl+W closes without asking, as the empty message list at
    // the end requires.
    SetChanged(first->slot(), false);
    SearchText = QStringLiteral("b");
    const QString path = sandbox->path(QStringLiteral("saved.txt"));
    // Answers the file dialog that Ctrl+S opens; the path must end up on the first window only.
    dialogs->fileAnswers = {path};
    text->setFocus();
    QCOMPARE(QApplication::focusWidget(), text);

    QTest::keySequence(text, key);

    switch (effect) {
    case ClosesActive:
        QVERIFY(!frame->documentWindows().contains(first.data()));
        break;
    case SaveDialog:
        QCOMPARE(first->filePath(), path);
        break;
    case FindShown:
        QVERIFY(findDialog() && findDialog()->isVisible());
        QCOMPARE(findDialog()->Text1->text(), QStringLiteral("bc"));
        break;
    case FindsNext:
        QCOMPARE(text->SelStart(), 1);
        QCOMPARE(text->SelLength(), 1);
        break;
    case Cut:
        QCOMPARE(text->Text(), QStringLiteral("ab"));
        break;
    }
    // When the first window has closed, the whole list must equal the others; otherwise its entry
    // is skipped. The comparison also covers their order.
    QCOMPARE(frame->documentWindows().mid(effect == ClosesActive ? 0 : 1), others);
    for (frmNotePad* other : others) {
        QCOMPARE(other->Text1->Text(), QStringLiteral("zbz"));
        QCOMPARE(other->Text1->SelStart(), 1);
        QCOMPARE(other->Text1->SelLength(), 1);
        QCOMPARE(other->filePath(), QString());
    }
    QVERIFY(dialogs->messages.isEmpty());
}

// Supplies main with a QApplication. The moc file is included after it because the Q_OBJECT class
// is defined in this source file, not in a header.
QTEST_MAIN(tst_shortcuts)
#include "tst_shortcuts.moc"
