// The text area as the control over its text model: keys, input filtering and the caret around
// breaks; the model's own reading and writing are tested in tst_textmodel.
#include "edit/TextSearch.h"
#include "text/CodePage.h"
#include "text/TextArea.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QTextBlock>
#include <QtTest>

class tst_textarea : public QObject {
    Q_OBJECT

    void randomEdits(quint32 seed);

  private slots:
    void everyPositionMatchesText_data();
    void everyPositionMatchesText();
    void selectionAroundBreaks_data();
    void selectionAroundBreaks();
    void enterInsertsCrLf();
    void typedAndPastedCharactersOutsideCodePage();
    void characterAboveTheBasicPlaneBecomesOneQuestionMark_data();
    void characterAboveTheBasicPlaneBecomesOneQuestionMark();
    void undoRestoresBreakKinds();
    void undoAfterJoiningAnEmptyLine_data();
    void undoAfterJoiningAnEmptyLine();
    void loneCrMeetingLoneLfBecomesCrLf_data();
    void loneCrMeetingLoneLfBecomesCrLf();
    void lineBetweenLoneCrAndLfEmptiedKeyByKey_data();
    void lineBetweenLoneCrAndLfEmptiedKeyByKey();
    void randomEditsKeepTextAndPositions();
    void changeFiresForEveryEdit();
    void scrollBarLooksAsQtDrawsIt();
    void longLineInPiecesActsAsOneLine();
    void packedLinesActAsLines_data();
    void packedLinesActAsLines();
    void packedLinesScrollAsLines();
};

void tst_textarea::everyPositionMatchesText_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("CR LF") << QStringLiteral("ab\r\ncd\r\n\r\ne");
    QTest::newRow("mixed") << QStringLiteral("a\nb\r\nc\rd\n\r\ne\r");
    QTest::newRow("LF only") << QStringLiteral("x\ny\n\nz");
}

// charAt and the caret agree with Text() at every position; inside a CR LF the caret goes in front.
void tst_textarea::everyPositionMatchesText() {
    QFETCH(QString, text);
    TextArea area;
    area.SetText(text);
    for (int p = 0; p <= text.size(); ++p) {
        // The loop runs one past the last character, where charAt has to give a null QChar and the
        // caret may still stand.
        QCOMPARE(area.charAt(p), p < text.size() ? text[p] : QChar());
        area.SetSelStart(p);
        // In "ab\r\ncd" position 3 has the CR at 2 before it and the LF at 3 after it, so setting
        // the caret to 3 reads back as 2.
        const bool insideCrLf =
            p > 0 && p < text.size() && text[p - 1] == u'\r' && text[p] == u'\n';
        QCOMPARE(area.SelStart(), insideCrLf ? p - 1 : p);
        QCOMPARE(area.SelLength(), 0);
    }
}

// start and length are what is asked for; gotStart, gotLength and selected are what the area must
// report after moving the ends off the middle of a CR LF and into the text.
void tst_textarea::selectionAroundBreaks_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("gotStart");
    QTest::addColumn<int>("gotLength");
    QTest::addColumn<QString>("selected");
    const QString crlf = QStringLiteral("ab\r\ncd");
    QTest::newRow("across a CR LF") << crlf << 1 << 4 << 1 << 4 << QStringLiteral("b\r\nc");
    QTest::newRow("the CR LF alone") << crlf << 2 << 2 << 2 << 2 << QStringLiteral("\r\n");
    // The end asked for is 2 + 1 = 3, between CR and LF. An end rounds up to 4, while a start
    // rounds down, so the length reads back as 2.
    QTest::newRow("end inside the CR LF takes it whole")
        << crlf << 2 << 1 << 2 << 2 << QStringLiteral("\r\n");
    QTest::newRow("start inside the CR LF goes in front") << crlf << 3 << 0 << 2 << 0 << QString();
    // The text has 6 characters, so from 4 a length of 99 is cut to 2.
    QTest::newRow("past the end is clamped") << crlf << 4 << 99 << 4 << 2 << QStringLiteral("cd");
    QTest::newRow("start past the end") << crlf << 99 << 0 << 6 << 0 << QString();
    QTest::newRow("a lone CR is one character")
        << QStringLiteral("ab\rcd") << 2 << 1 << 2 << 1 << QStringLiteral("\r");
    QTest::newRow("a lone LF is one character")
        << QStringLiteral("ab\ncd") << 1 << 3 << 1 << 3 << QStringLiteral("b\nc");
}

void tst_textarea::selectionAroundBreaks() {
    QFETCH(QString, text);
    QFETCH(int, start);
    QFETCH(int, length);
    TextArea area;
    area.SetText(text);
    // The start goes first: setting it leaves an empty selection, and the length then counts from
    // the start as it was adjusted, not from the number passed in.
    area.SetSelStart(start);
    area.SetSelLength(length);
    QTEST(area.SelStart(), "gotStart");
    QTEST(area.SelLength(), "gotLength");
    QTEST(area.SelText(), "selected");
}

// The three keys, Shift+Return among them, each put in a CR LF and not Qt's line separator. From
// position 1 the caret moves 3 * 2 characters to 7, in front of the lone LF that was already
// there, which keeps its kind.
void tst_textarea::enterInsertsCrLf() {
    TextArea area;
    area.SetText(QStringLiteral("a\nb"));
    area.SetSelStart(1);
    QTest::keyClick(&area, Qt::Key_Return);
    QTest::keyClick(&area, Qt::Key_Enter, Qt::KeypadModifier);
    QTest::keyClick(&area, Qt::Key_Return, Qt::ShiftModifier);
    QCOMPARE(area.Text(), QStringLiteral("a\r\n\r\n\r\n\nb"));
    QCOMPARE(area.SelStart(), 7);
    QTest::keyClicks(&area, QStringLiteral("x"));
    QCOMPARE(area.Text(), QStringLiteral("a\r\n\r\n\r\nx\nb"));
}

void tst_textarea::typedAndPastedCharactersOutsideCodePage() {
    TextArea area;
    // Each character travels as the text of a key event with no key code of its own, since these
    // characters have no key to click. The euro sign is in the code page and stays; U+0444 is not
    // and becomes '?'.
    for (const QChar c : QStringLiteral("\u20ACd\u0444"))
        QTest::sendKeyEvent(QTest::Click, &area, Qt::Key_unknown, QString(c), Qt::NoModifier);
    QCOMPARE(area.Text(), QStringLiteral("\u20ACd?"));
    // The paste mixes Qt's line and paragraph separators, a surrogate pair and a real CR LF. Each
    // separator becomes one '?', the pair becomes a single '?' and not two, and the CR LF stays a
    // break.
    QGuiApplication::clipboard()->setText(QStringLiteral("x\u2028y\U0001F600z\r\nw\u2029"));
    area.paste();
    QCOMPARE(area.Text(), QStringLiteral("\u20ACd?x?y?z\r\nw?"));
    area.SetSelText(QStringLiteral("\u3042"));
    QCOMPARE(area.Text(), QStringLiteral("\u20ACd?x?y?z\r\nw??"));
}

// An emoji is one character to the user, two to Qt: typed as a key or composed by an input method,
// it comes in as one "?", and a save writes that one byte.
void tst_textarea::characterAboveTheBasicPlaneBecomesOneQuestionMark_data() {
    QTest::addColumn<bool>("inputMethod");
    QTest::newRow("input method's commit") << true;
    QTest::newRow("key") << false;
}

void tst_textarea::characterAboveTheBasicPlaneBecomesOneQuestionMark() {
    QFETCH(bool, inputMethod);
    TextArea area;
    area.show();
    QVERIFY(QTest::qWaitForWindowExposed(&area));
    QTest::keyClicks(&area, QStringLiteral("a"));
    const QString emoji = QStringLiteral("\U0001F600");
    if (inputMethod) {
        QInputMethodEvent composing(emoji, {});
        QCoreApplication::sendEvent(&area, &composing);
        QInputMethodEvent done;
        done.setCommitString(emoji);
        QCoreApplication::sendEvent(&area, &done);
    } else {
        QTest::sendKeyEvent(QTest::Click, &area, Qt::Key_unknown, emoji, Qt::NoModifier);
    }
    QTest::keyClicks(&area, QStringLiteral("b"));
    QCOMPARE(area.Text(), QStringLiteral("a?b"));
    QCOMPARE(area.SelStart(), 3);
    QByteArray saved;
    for (QByteArrayView piece : area.encodedPieces())
        saved += piece.toByteArray();
    QCOMPARE(saved, QByteArray("a?b"));
}

void tst_textarea::undoRestoresBreakKinds() {
    TextArea area;
    const QString text = QStringLiteral("a\nb\rc\r\nd");
    area.SetText(text);
    for (int p = 0; p < text.size(); ++p) {
        area.SetSelStart(p);
        area.SetSelLength(1);
        // Start and text are read back because the area may have moved them: asking for one
        // character at 5 or at 6 selects the whole CR LF at 5. The expected text after redo is
        // built from what was really selected.
        const int at = area.SelStart();
        const QString removed = area.SelText();
        area.SetSelText(QString());
        area.undo();
        QCOMPARE(area.Text(), text);
        area.redo();
        QCOMPARE(area.Text(), text.left(at) + text.mid(at + removed.size()));
        // This last undo puts the loaded text back, which the next round takes as its starting
        // point.
        area.undo();
    }
    // Enter, undone and redone, at the end and at the start of a line.
    for (const int at : {1, 2, 4, 0}) {
        area.SetSelStart(at);
        QTest::keyClick(&area, Qt::Key_Return);
        // With at = 4 the caret stands right behind a lone CR, so the text becomes
        // "a\nb\r\r\nc\r\nd": the old CR must stay lone beside the CR LF that Enter puts in.
        const QString entered = text.left(at) + QStringLiteral("\r\n") + text.mid(at);
        QCOMPARE(area.Text(), entered);
        area.undo();
        QCOMPARE(area.Text(), text);
        area.redo();
        QCOMPARE(area.Text(), entered);
        area.undo();
    }
    // An empty line joined to the next keeps its own break, through undo and redo.
    area.SetText(QStringLiteral("a\r\n\ry\n\nz"));
    // Positions 3 and 4 hold the lone CR that ends the empty line and the y after it. With both
    // gone the empty line ends in the LF that stood behind the y, and not in its former CR.
    area.SetSelStart(3);
    area.SetSelLength(2);
    area.SetSelText(QString());
    QCOMPARE(area.Text(), QStringLiteral("a\r\n\n\nz"));
    area.undo();
    QCOMPARE(area.Text(), QStringLiteral("a\r\n\ry\n\nz"));
    area.redo();
    QCOMPARE(area.Text(), QStringLiteral("a\r\n\n\nz"));
}

void tst_textarea::undoAfterJoiningAnEmptyLine_data() {
    QTest::addColumn<QString>("text");
    // The presses count caret stops and not characters, as a CR LF is crossed in one. In
    // "a\r\n\rb" one press stands before the b and two stand on the empty line.
    QTest::addColumn<int>("left"); // Left presses after Ctrl+End
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("joined");
    const int backspace = Qt::Key_Backspace;
    const int del = Qt::Key_Delete;
    // The break behind an empty line goes, and the line takes the break in front of it.
    QTest::newRow("CR LF, LF: Backspace at the end")
        << QStringLiteral("x\r\n\n") << 0 << backspace << QStringLiteral("hellox\r\n");
    QTest::newRow("LF, CR: Backspace at the end")
        << QStringLiteral("\n\r") << 0 << backspace << QStringLiteral("hello\n");
    QTest::newRow("CR LF, CR: Backspace before the last line")
        << QStringLiteral("a\r\n\rb") << 1 << backspace << QStringLiteral("helloa\r\nb");
    QTest::newRow("CR, CR LF: Backspace before the last line")
        << QStringLiteral("a\r\r\nb") << 1 << backspace << QStringLiteral("helloa\rb");
    QTest::newRow("CR LF, LF: Delete on the empty line")
        << QStringLiteral("x\r\n\n") << 1 << del << QStringLiteral("hellox\r\n");
    QTest::newRow("LF, CR: Delete on the empty line")
        << QStringLiteral("\n\r") << 1 << del << QStringLiteral("hello\n");
    QTest::newRow("CR LF, CR: Delete on the empty line")
        << QStringLiteral("a\r\n\rb") << 2 << del << QStringLiteral("helloa\r\nb");
    QTest::newRow("CR, CR LF: Delete on the empty line")
        << QStringLiteral("a\r\r\nb") << 2 << del << QStringLiteral("helloa\rb");
}

// Typing and a join are two steps: Ctrl+Z takes back each in turn, down to the loaded text, and
// the redo keys bring both back, every break of its own kind at every step.
void tst_textarea::undoAfterJoiningAnEmptyLine() {
    QFETCH(QString, text);
    QFETCH(int, left);
    QFETCH(int, key);
    // joined already holds the typed "hello", because the join happens after the typing.
    QFETCH(QString, joined);
    TextArea area;
    area.show();
    area.SetText(text);
    QTest::keyClick(&area, Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClicks(&area, QStringLiteral("hello"));
    const QString typed = QStringLiteral("hello") + text;
    QCOMPARE(area.Text(), typed);
    QTest::keyClick(&area, Qt::Key_End, Qt::ControlModifier);
    for (int i = 0; i < left; ++i)
        QTest::keyClick(&area, Qt::Key_Left);
    QTest::keyClick(&area, Qt::Key(key));
    QCOMPARE(area.Text(), joined);

    // The order is that of the undo presses: the first takes back the join and gives typed, the
    // second takes back the five letters as one step and gives text.
    const QStringList back{typed, text};
    QStringList seen;
    // The limit of 10 ends the loop even if undo stays available for good; the comparison of seen
    // with back then fails instead of the test hanging.
    for (int i = 0; i < 10 && area.document()->isUndoAvailable(); ++i) {
        QTest::keyClick(&area, Qt::Key_Z, Qt::ControlModifier);
        seen << area.Text();
    }
    QCOMPARE(seen, back);
    QVERIFY(!area.document()->isUndoAvailable());
    // A further Ctrl+Z with nothing left to undo must leave the text alone, and the bytes a save
    // would write must match the loaded text as well.
    QTest::keyClick(&area, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(area.Text(), text);
    QCOMPARE(area.encodedText(), encodeText(text));

    // Both redo keys are covered, Ctrl+Shift+Z for the typing and Ctrl+Y for the join. The last
    // Ctrl+Y finds nothing to redo and must change nothing.
    QTest::keyClick(&area, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(area.Text(), typed);
    QTest::keyClick(&area, Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(area.Text(), joined);
    QVERIFY(!area.document()->isRedoAvailable());
    QTest::keyClick(&area, Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(area.Text(), joined);
    QCOMPARE(area.encodedText(), encodeText(joined));
}

namespace {

// The ways an edit can reach the area, one for each case of the switch in
// loneCrMeetingLoneLfBecomesCrLf. A new value needs its case there, or its rows would run without
// making an edit.
enum class Edit { Delete, Backspace, WordBack, Paste, SelText, Cut, InputMethod, Drop };

// The blocks a text is shown in: one, and one more for each CR LF, lone CR and lone LF.
int linesOf(const QString& text) {
    // A CR LF is counted once as a CR and once as an LF, so the pairs are taken off again:
    // "a\r\nb\rc\nd" gives 1 + 2 + 2 - 1 = 4.
    return 1 + int(text.count(u'\r') + text.count(u'\n') - text.count(QStringLiteral("\r\n")));
}

} // namespace

void tst_textarea::loneCrMeetingLoneLfBecomesCrLf_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("length");
    QTest::addColumn<Edit>("edit");
    QTest::addColumn<QString>("with");
    QTest::addColumn<QString>("after");
    QTest::addColumn<int>("caret"); // the caret goes behind the break it stood in
    const QString none;
    // With the b gone the caret would stand at 2, between the CR and the LF that now belong
    // together, so it goes behind them to 3.
    QTest::newRow("Delete takes the only character between")
        << QStringLiteral("a\rb\n") << 2 << 0 << Edit::Delete << none << QStringLiteral("a\r\n")
        << 3;
    QTest::newRow("Backspace takes the only character between")
        << QStringLiteral("a\rb\n") << 3 << 0 << Edit::Backspace << none << QStringLiteral("a\r\n")
        << 3;
    // The text holds a lone CR at 1, a CR LF at 2 and 3 and a lone LF at 4. One Delete takes the
    // CR LF whole, and the outer two then make a new one.
    QTest::newRow("Delete takes a CR LF between")
        << QStringLiteral("a\r\r\n\nb") << 2 << 0 << Edit::Delete << none
        << QStringLiteral("a\r\nb") << 3;
    QTest::newRow("Backspace takes a CR LF between")
        << QStringLiteral("a\r\r\n\nb") << 4 << 0 << Edit::Backspace << none
        << QStringLiteral("a\r\nb") << 3;
    QTest::newRow("Backspace takes a selection between")
        << QStringLiteral("a\rbc\nd") << 2 << 2 << Edit::Backspace << none
        << QStringLiteral("a\r\nd") << 3;
    QTest::newRow("Ctrl+Backspace takes the word between")
        << QStringLiteral("a\rbc\nd") << 4 << 0 << Edit::WordBack << none
        << QStringLiteral("a\r\nd") << 3;
    // The new pair forms at 4 and 5, and the CR LF breaks on both sides of it must stay as they
    // are.
    QTest::newRow("Delete among other breaks")
        << QStringLiteral("x\r\ny\rz\n\r\n") << 5 << 0 << Edit::Delete << none
        << QStringLiteral("x\r\ny\r\n\r\n") << 6;
    QTest::newRow("paste starting with LF after a lone CR")
        << QStringLiteral("a\r") << 2 << 0 << Edit::Paste << QStringLiteral("\nx")
        << QStringLiteral("a\r\nx") << 4;
    QTest::newRow("paste ending in CR before a lone LF")
        << QStringLiteral("a\nb") << 1 << 0 << Edit::Paste << QStringLiteral("y\r")
        << QStringLiteral("ay\r\nb") << 4;
    // The q gives way to "\nm\r", whose LF joins the CR in front and whose CR joins the LF behind.
    // The paste ends at 2 + 3 = 5, inside the second CR LF, so the caret goes to 6.
    QTest::newRow("paste over a selection meets at both ends")
        << QStringLiteral("p\rq\nr") << 2 << 1 << Edit::Paste << QStringLiteral("\nm\r")
        << QStringLiteral("p\r\nm\r\nr") << 6;
    // The LF joins the CR in front of it; the CR behind it stays a lone break.
    QTest::newRow("SetSelText of LF after a lone CR on an empty line")
        << QStringLiteral("a\r\rb") << 2 << 0 << Edit::SelText << QStringLiteral("\n")
        << QStringLiteral("a\r\n\rb") << 3;
    QTest::newRow("SetSelText of CR before a lone LF")
        << QStringLiteral("a\n") << 1 << 0 << Edit::SelText << QStringLiteral("\r")
        << QStringLiteral("a\r\n") << 3;
    QTest::newRow("SetSelText of nothing over lines between")
        << QStringLiteral("a\rb\rc\nd") << 2 << 3 << Edit::SelText << none
        << QStringLiteral("a\r\nd") << 3;
    QTest::newRow("cut of the text between") << QStringLiteral("a\rbc\nd") << 2 << 2 << Edit::Cut
                                             << none << QStringLiteral("a\r\nd") << 3;
    // The caret stands behind the b, and the event built in the test replaces the one character
    // before it.
    QTest::newRow("input method replaces the character between with nothing")
        << QStringLiteral("a\rb\n") << 3 << 0 << Edit::InputMethod << none
        << QStringLiteral("a\r\n") << 3;
    QTest::newRow("drop of a text starting with LF after a lone CR")
        << QStringLiteral("a\r") << 2 << 0 << Edit::Drop << QStringLiteral("\nx")
        << QStringLiteral("a\r\nx") << 4;
}

// A lone CR that comes to stand right before a lone LF makes one CR LF with it, shown as one line
// break, in the same undo step as the edit that brought them together.
void tst_textarea::loneCrMeetingLoneLfBecomesCrLf() {
    QFETCH(QString, text);
    QFETCH(int, start);
    QFETCH(int, length);
    QFETCH(Edit, edit);
    QFETCH(QString, with);
    QFETCH(QString, after);
    QFETCH(int, caret);
    TextArea area;
    area.resize(300, 200);
    area.show();
    QVERIFY(QTest::qWaitForWindowExposed(&area));
    area.SetText(text);
    // The block count shows how the breaks are held: "a\rb\n" must start as 3 blocks, and its
    // edited form "a\r\n" must end as 2, which a comparison of the strings alone would not tell.
    QCOMPARE(area.document()->blockCount(), linesOf(text));
    area.SetSelStart(start);
    area.SetSelLength(length);
    // The rows choose ends that do not fall inside a CR LF, so the selection must be exactly the
    // range asked for; otherwise the edit would work on another range than the row describes.
    QCOMPARE(area.SelText(), text.mid(start, length));
    switch (edit) {
    case Edit::Delete:
        QTest::keyClick(&area, Qt::Key_Delete);
        break;
    case Edit::Backspace:
        QTest::keyClick(&area, Qt::Key_Backspace);
        break;
    case Edit::WordBack:
        QTest::keyClick(&area, Qt::Key_Backspace, Qt::ControlModifier);
        break;
    case Edit::Paste:
        QGuiApplication::clipboard()->setText(with);
        QTest::keyClick(&area, Qt::Key_V, Qt::ControlModifier);
        break;
    case Edit::SelText:
        area.SetSelText(with);
        break;
    case Edit::Cut:
        QTest::keyClick(&area, Qt::Key_X, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), text.mid(start, length));
        break;
    case Edit::InputMethod: {
        // An empty preedit text with an empty commit string that replaces one character starting
        // one before the caret: the input method deletes without any key being pressed.
        QInputMethodEvent takeBack(QString(), {});
        takeBack.setCommitString(QString(), -1, 1);
        QCoreApplication::sendEvent(&area, &takeBack);
        break;
    }
    case Edit::Drop: {
        // The three events hold just a pointer to this object, so it has to live until the drop
        // has been handled.
        QMimeData data;
        data.setText(with);
        QTextCursor at = area.textCursor();
        // cursorRect is in viewport coordinates, and the events go to the viewport, so the text
        // lands where SetSelStart put the caret.
        const QPoint point = area.cursorRect(at).center();
        QDragEnterEvent enter(point, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(area.viewport(), &enter);
        QDragMoveEvent move(point, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(area.viewport(), &move);
        QDropEvent drop(point, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(area.viewport(), &drop);
        break;
    }
    }
    QCOMPARE(area.Text(), after);
    QCOMPARE(area.textLength(), after.size());
    QCOMPARE(area.encodedText(), encodeText(after));
    QCOMPARE(area.document()->blockCount(), linesOf(after));
    QCOMPARE(area.SelStart(), caret);
    QCOMPARE(area.SelLength(), 0);
    for (int p = 0; p <= after.size(); ++p)
        QCOMPARE(area.charAt(p), p < after.size() ? after[p] : QChar());

    // One Ctrl+Z takes the edit and the joining back together, the redo keys bring both again.
    QTest::keyClick(&area, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(area.Text(), text);
    QCOMPARE(area.document()->blockCount(), linesOf(text));
    QCOMPARE(area.encodedText(), encodeText(text));
    // After a single undo nothing may be left: the joining has no step of its own, and loading the
    // text left none behind.
    QVERIFY(!area.document()->isUndoAvailable());
    QTest::keyClick(&area, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(area.Text(), after);
    QCOMPARE(area.document()->blockCount(), linesOf(after));
    QCOMPARE(area.encodedText(), encodeText(after));
    QVERIFY(!area.document()->isRedoAvailable());
    // The caret never stands inside the CR LF that was made.
    for (int p = 0; p <= after.size(); ++p) {
        area.SetSelStart(p);
        const bool inside = p > 0 && p < after.size() && after[p - 1] == u'\r' && after[p] == u'\n';
        QCOMPARE(area.SelStart(), inside ? p - 1 : p);
    }
}

void tst_textarea::lineBetweenLoneCrAndLfEmptiedKeyByKey_data() {
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("key");
    // Both rows empty the line "bc" of "a\rbc\nd": Backspace starts behind the c at 4, Delete in
    // front of the b at 2.
    QTest::newRow("Backspace") << 4 << int(Qt::Key_Backspace);
    QTest::newRow("Delete") << 2 << int(Qt::Key_Delete);
}

// Each key that takes a character of the line is its own step, so that the one that empties the
// line can take the joining of the breaks with it.
void tst_textarea::lineBetweenLoneCrAndLfEmptiedKeyByKey() {
    QFETCH(int, start);
    QFETCH(int, key);
    TextArea area;
    area.show();
    const QString text = QStringLiteral("a\rbc\nd");
    area.SetText(text);
    area.SetSelStart(start);
    QTest::keyClick(&area, Qt::Key(key));
    const QString one = area.Text();
    // Which letter is left depends on the key, "a\rb\nd" or "a\rc\nd", so the length is checked
    // here and the text itself is kept for the undo below.
    QCOMPARE(one.size(), text.size() - 1);
    QTest::keyClick(&area, Qt::Key(key));
    QCOMPARE(area.Text(), QStringLiteral("a\r\nd"));
    QCOMPARE(area.document()->blockCount(), 2);
    QCOMPARE(area.SelStart(), 3);
    QTest::keyClick(&area, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(area.Text(), one);
    // The first undo must bring back the emptied line's one letter and split the CR LF again,
    // which makes 3 blocks out of 2.
    QCOMPARE(area.document()->blockCount(), 3);
    QTest::keyClick(&area, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(area.Text(), text);
    QTest::keyClick(&area, Qt::Key_Y, Qt::ControlModifier);
    QTest::keyClick(&area, Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(area.Text(), QStringLiteral("a\r\nd"));
    QCOMPARE(area.document()->blockCount(), 2);
}

// Random inserts and removals, with and without undo, checked against a plain string.
void tst_textarea::randomEditsKeepTextAndPositions() {
    for (quint32 seed = 1; seed <= 6; ++seed) {
        randomEdits(seed);
        // A failing check returns from randomEdits and not from this loop, so the failure has to
        // be asked for before the next seed runs.
        if (QTest::currentTestFailed()) return;
    }
}

// The model string gets the same edit as the area at each step. Of ten draws five insert, three
// remove, one undoes or redoes and one presses Backspace. A removal drawn on an empty text, or a
// Backspace with the caret at 0, makes no edit and goes on to the checks.
void tst_textarea::randomEdits(quint32 seed) {
    QRandomGenerator rng(seed);
    const QString pieces[] = {QStringLiteral("a"),    QStringLiteral("bc"),
                              QStringLiteral("\r\n"), QStringLiteral("\r"),
                              QStringLiteral("\n"),   QStringLiteral("x\ry\nz\r\n")};
    TextArea area;
    QString model;
    // The empty text is the first entry, since undo can go back to before the first insert.
    QStringList history{model};
    for (int step = 0; step < 3000; ++step) {
        const int op = rng.bounded(10);
        if (op < 5) {
            area.SetSelStart(rng.bounded(model.size() + 1));
            // A random place inside a CR LF is moved in front of it, so the model has to insert
            // where the caret really is.
            const int at = area.SelStart();
            const QString piece = pieces[rng.bounded(6)];
            area.SetSelText(piece);
            model.insert(at, piece);
            // Behind the piece; a CR it ends with may have become one CR LF with an LF behind it.
            const int behind = at + piece.size();
            const bool inside =
                behind < model.size() && model[behind - 1] == u'\r' && model[behind] == u'\n';
            // Putting "\r" at 1 into "a\nb" gives "a\r\nb". The piece ends at 2, inside the new CR
            // LF, so the caret must stand at 3.
            QCOMPARE(area.SelStart(), inside ? behind + 1 : behind);
        } else if (op < 8 && !model.isEmpty()) {
            area.SetSelStart(rng.bounded(model.size()));
            // The length may run past the end or stop inside a CR LF, so the model removes the
            // range read back and not the one drawn.
            area.SetSelLength(1 + rng.bounded(4));
            const int at = area.SelStart();
            const int length = area.SelLength();
            const QString selected = area.SelText();
            QCOMPARE(selected, model.mid(at, length));
            area.SetSelText(QString());
            model.remove(at, length);
        } else if (op == 8) {
            if (rng.bounded(3) == 0)
                area.redo();
            else
                area.undo();
            // Undo gives back a text that existed before, never a new one.
            model = area.Text();
            QVERIFY2(history.contains(model), qPrintable(QStringLiteral("step %1").arg(step)));
            continue;
        } else if (area.SelStart() > 0) {
            // Qt's own Backspace takes one character, or a whole CR LF.
            const int at = area.SelStart();
            QTest::keyClick(&area, Qt::Key_Backspace);
            const QString after = area.Text();
            // Taking two characters counts as right just when they were a CR LF, so "\n\n" must
            // lose one. With the caret at 1, left(-1) gives the whole string, so the comparison
            // fails and the one-character case decides.
            const bool pair = after == model.left(at - 2) + model.mid(at) &&
                              model.mid(at - 2, 2) == QLatin1String("\r\n");
            QVERIFY2(pair || after == model.left(at - 1) + model.mid(at),
                     qPrintable(QStringLiteral("seed %1 step %2").arg(seed).arg(step)));
            model = after;
        }
        QCOMPARE(area.Text(), model);
        QCOMPARE(area.textLength(), model.size());
        // What a save writes follows every edit too.
        if (step % 7 == 0) QCOMPARE(area.encodedText(), encodeText(model));
        history << model;
        if (step % 97 == 0) {
            for (int p = 0; p < model.size(); ++p)
                QCOMPARE(area.charAt(p), model[p]);
        }
    }
}

void tst_textarea::changeFiresForEveryEdit() {
    TextArea area;
    // The spy counts signals from before the first SetText, so loading a text is itself counted as
    // one change.
    QSignalSpy changes(&area, &TextArea::Change);
    area.SetText(QStringLiteral("abc"));
    QCOMPARE(changes.size(), 1);
    QTest::keyClicks(&area, QStringLiteral("d"));
    QCOMPARE(changes.size(), 2);
    area.SetSelText(QString()); // nothing selected, nothing inserted: no change
    QCOMPARE(changes.size(), 2);
    // Size and name of the font alter the look and not the text, so the count has to stay at 2.
    area.SetFontSize(14);
    area.SetFontName(QStringLiteral("Courier"));
    QCOMPARE(changes.size(), 2);
}

// The scroll bar draws from pictures it keeps: after every change of length, position, size and
// state, and back to a look it had before, it looks as a plain bar in the same state.
void tst_textarea::scrollBarLooksAsQtDrawsIt() {
    TextArea area;
    area.resize(240, 160);
    area.show();
    QVERIFY(QTest::qWaitForWindowExposed(&area));
    QScrollBar* bar = area.verticalScrollBar();
    QWidget holder;
    // The plain bar is a child of holder and not a window of its own, as the area's bar is a child
    // too.
    QScrollBar plain(Qt::Vertical, &holder);
    const auto looksPlain = [&](const char* step) {
        // Pending layout and resize events run first, so that the range and size copied below are
        // the settled ones.
        QCoreApplication::processEvents();
        plain.setPalette(bar->palette());
        plain.resize(bar->size());
        // The range is set before the value, because setValue clamps to the range in force and
        // would cut a large value to the old maximum.
        plain.setRange(bar->minimum(), bar->maximum());
        plain.setPageStep(bar->pageStep());
        plain.setSingleStep(bar->singleStep());
        plain.setValue(bar->value());
        plain.setEnabled(bar->isEnabled());
        // Both bars are drawn into images and compared pixel by pixel. A failure returns from the
        // lambda alone, so the later steps still run; the step name tells them apart.
        QVERIFY2(bar->grab().toImage() == plain.grab().toImage(), step);
    };
    looksPlain("empty");
    QString lines;
    for (int i = 0; i < 200; ++i)
        lines += QStringLiteral("line %1\r\n").arg(i);
    area.SetText(lines);
    looksPlain("long text, at the top");
    bar->setValue(bar->maximum() / 2);
    looksPlain("half way");
    bar->setValue(bar->maximum());
    looksPlain("at the end");
    area.resize(240, 300);
    looksPlain("taller");
    area.setEnabled(false);
    looksPlain("disabled");
    area.setEnabled(true);
    // Size, value and enabled state are again those of the first look at the long text, so a kept
    // picture may be used here and must still match.
    area.resize(240, 160);
    bar->setValue(0);
    looksPlain("back at the top");
    area.SetText(QString());
    looksPlain("empty again");
}

// A line of 40,000 characters, half with no break point and half with spaces, between short
// lines of every break kind: kept as blocks of a few thousand, it reads, saves, searches, undoes
// and moves under the keys as the one line it is.
void tst_textarea::longLineInPiecesActsAsOneLine() {
    TextArea area;
    area.resize(400, 300);
    area.show();
    QVERIFY(QTest::qWaitForWindowExposed(&area));
    QString line;
    for (int i = 0; i < 20000; ++i)
        line += QLatin1Char("Qm9vayBvZiBMb25nIExpbmVz0123456789"[i % 34]);
    for (int i = 0; i < 20000; ++i)
        line += i % 8 == 7 ? QLatin1Char(' ') : QLatin1Char("abcdefg"[i % 7]);
    const QString text = QStringLiteral("first\r\n") + line + QStringLiteral("\rnext\nlast");
    area.SetText(text);
    QCOMPARE(area.model().lineCount(), 4);
    QVERIFY(area.document()->blockCount() > 10);
    QCOMPARE(area.Text(), text);
    QByteArray saved;
    for (const QByteArrayView piece : area.encodedPieces())
        saved += piece;
    QCOMPARE(saved, text.toLatin1());

    // Where the line's blocks meet; in the half with spaces, each seam stands behind one.
    QList<int> seams;
    for (QTextBlock b = area.document()->begin(); b.isValid(); b = b.next()) {
        if (area.model().breakInFront(b.blockNumber()) != LineBreak::Continued) continue;
        const int seam = area.model().positionFromDocument(b.position());
        seams << seam;
        if (seam > 7 + 20000 + 1000) QCOMPARE(text[seam - 1], QLatin1Char(' '));
    }
    QVERIFY(seams.size() > 5);

    for (const int seam : std::as_const(seams)) {
        const QByteArray at = QByteArray::number(seam);
        // The arrows step over the seam a character at a time.
        area.SetSelStart(seam - 1);
        QTest::keyClick(&area, Qt::Key_Right);
        QVERIFY2(area.SelStart() == seam, at);
        QTest::keyClick(&area, Qt::Key_Right);
        QVERIFY2(area.SelStart() == seam + 1, at);
        QTest::keyClick(&area, Qt::Key_Left);
        QTest::keyClick(&area, Qt::Key_Left);
        QVERIFY2(area.SelStart() == seam - 1, at);
        QTest::keyClick(&area, Qt::Key_Right, Qt::ShiftModifier);
        QTest::keyClick(&area, Qt::Key_Right, Qt::ShiftModifier);
        QVERIFY2(area.SelText() == text.mid(seam - 1, 2), at);
        // Backspace and Del at the seam take the character in front and behind, and Undo
        // brings each back.
        area.SetSelStart(seam);
        QTest::keyClick(&area, Qt::Key_Backspace);
        QVERIFY2(area.Text() == text.left(seam - 1) + text.mid(seam), at);
        QVERIFY2(area.SelStart() == seam - 1, at);
        QTest::keyClick(&area, Qt::Key_Z, Qt::ControlModifier);
        QVERIFY2(area.Text() == text, at);
        area.SetSelStart(seam);
        QTest::keyClick(&area, Qt::Key_Delete);
        QVERIFY2(area.Text() == text.left(seam) + text.mid(seam + 1), at);
        QTest::keyClick(&area, Qt::Key_Z, Qt::ControlModifier);
        QVERIFY2(area.Text() == text, at);
        // Ctrl+Backspace and Ctrl+Del at the seam take a word in front and behind it.
        for (const bool back : {true, false}) {
            area.SetSelStart(seam);
            QTest::keyClick(&area, back ? Qt::Key_Backspace : Qt::Key_Delete, Qt::ControlModifier);
            const QString after = area.Text();
            const int taken = int(text.size() - after.size());
            QVERIFY2(taken > 0, at);
            QVERIFY2(after == (back ? text.left(seam - taken) + text.mid(seam)
                                    : text.left(seam) + text.mid(seam + taken)),
                     at);
            QTest::keyClick(&area, Qt::Key_Z, Qt::ControlModifier);
            QVERIFY2(area.Text() == text, at);
        }
        // A search finds a word across the seam, either way.
        const QString across = text.mid(seam - 3, 6);
        QVERIFY2(findForward(area.model(), across, seam - 10, false) == seam - 3, at);
        QVERIFY2(findBackward(area.model(), across, seam, false) == seam - 3, at);
    }

    // A triple click in the line selects all of it and its break, as in any other line.
    area.SetSelStart(7 + 30000);
    area.ensureCursorVisible();
    const QPoint inLine = area.cursorRect().center();
    QTest::mouseDClick(area.viewport(), Qt::LeftButton, Qt::NoModifier, inLine);
    QTest::mousePress(area.viewport(), Qt::LeftButton, Qt::NoModifier, inLine);
    QTest::mouseRelease(area.viewport(), Qt::LeftButton, Qt::NoModifier, inLine);
    QCOMPARE(area.SelStart(), 7);
    QCOMPARE(area.SelText(), line + QStringLiteral("\r"));

    // The whole line cut and put back by the keys, then taken back and brought again.
    area.SetSelStart(7);
    area.SetSelLength(line.size());
    QTest::keyClick(&area, Qt::Key_X, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), line);
    QCOMPARE(area.Text(), QStringLiteral("first\r\n\rnext\nlast"));
    QCOMPARE(area.document()->blockCount(), 4);
    QTest::keyClick(&area, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(area.Text(), text);
    QCOMPARE(area.model().lineCount(), 4);
    QVERIFY(area.document()->blockCount() > 10);
    QTest::keyClick(&area, Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(&area, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(area.Text(), text);
    QTest::keyClick(&area, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(area.Text(), QStringLiteral("first\r\n\rnext\nlast"));
    QTest::keyClick(&area, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(area.Text(), text);
    QCOMPARE(area.encodedText(), text.toLatin1());
}

void tst_textarea::packedLinesActAsLines_data() {
    QTest::addColumn<QStringList>("breaks");
    QTest::newRow("CR LF") << QStringList{"\r\n"};
    QTest::newRow("CR") << QStringList{"\r"};
    QTest::newRow("LF") << QStringList{"\n"};
    QTest::newRow("every kind in turn") << QStringList{"\r\n", "\r", "\n"};
}

// Lines held four to a block, as a file of many lines is: a triple click, Home, End, the arrows
// and Copy act on each line as on any other, and reading it changes nothing.
void tst_textarea::packedLinesActAsLines() {
    QFETCH(QStringList, breaks);
    TextArea area;
    area.resize(400, 600);
    area.show();
    QVERIFY(QTest::qWaitForWindowExposed(&area));
    area.model().setPacking(3, 4);
    QString text;
    QList<int> starts;
    for (int n = 0; n < 14; ++n) {
        starts << int(text.size());
        text += QStringLiteral("line %1").arg(n) + breaks[n % breaks.size()];
    }
    starts << int(text.size());
    area.SetText(text);
    QVERIFY(area.model().innerBreaks() > 6);
    const int blocks = area.document()->blockCount();

    for (int n = 1; n < 13; ++n) {
        const QByteArray at = QByteArray::number(n);
        const int start = starts[n];
        const int end = starts[n + 1] - int(breaks[n % breaks.size()].size());
        area.SetSelStart(start + 2);
        area.ensureCursorVisible();
        const QPoint inLine = area.cursorRect().center();
        QTest::mouseDClick(area.viewport(), Qt::LeftButton, Qt::NoModifier, inLine);
        QTest::mousePress(area.viewport(), Qt::LeftButton, Qt::NoModifier, inLine);
        QTest::mouseRelease(area.viewport(), Qt::LeftButton, Qt::NoModifier, inLine);
        QVERIFY2(area.SelStart() == start, at);
        QVERIFY2(area.SelText() == text.mid(start, starts[n + 1] - start), at);

        area.SetSelStart(start + 2);
        QTest::keyClick(&area, Qt::Key_Home);
        QVERIFY2(area.SelStart() == start, at);
        QTest::keyClick(&area, Qt::Key_End);
        QVERIFY2(area.SelStart() == end, at);
        // One step over the break, whatever its kind, and back.
        QTest::keyClick(&area, Qt::Key_Right);
        QVERIFY2(area.SelStart() == starts[n + 1], at);
        QTest::keyClick(&area, Qt::Key_Left);
        QVERIFY2(area.SelStart() == end, at);
        // Down lands on the next line, wherever Qt puts the caret in it.
        QTest::keyClick(&area, Qt::Key_Down);
        const int nextEnd = starts[n + 2] - int(breaks[(n + 1) % breaks.size()].size());
        QVERIFY2(area.SelStart() >= starts[n + 1] && area.SelStart() <= nextEnd, at);
    }
    // A range across blocks and breaks inside them, copied as the text has it.
    area.SetSelStart(starts[2] + 3);
    area.SetSelLength(starts[11] + 2 - (starts[2] + 3));
    QTest::keyClick(&area, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(),
             text.mid(starts[2] + 3, starts[11] + 2 - (starts[2] + 3)));
    QCOMPARE(area.Text(), text);
    QCOMPARE(area.document()->blockCount(), blocks);
    QCOMPARE(area.model().lineCount(), 15);
}

// The scroll bar of a text held several lines to a block covers every line from the start, as
// it does for the same text a block a line, and a drag of it lands on the same line.
void tst_textarea::packedLinesScrollAsLines() {
    QString text;
    for (int n = 0; n < 3000; ++n)
        text += QString::number(n) + (n % 3 == 0 ? QStringLiteral("\r\n") : QStringLiteral("\n"));
    TextArea packed;
    TextArea plain;
    packed.model().setPacking(100, 64);
    for (TextArea* area : {&packed, &plain}) {
        area->resize(300, 400);
        area->show();
        QVERIFY(QTest::qWaitForWindowExposed(area));
        area->SetText(text);
        QCoreApplication::processEvents();
    }
    QVERIFY(packed.model().innerBreaks() > 2000);
    QCOMPARE(plain.model().innerBreaks(), 0);
    QScrollBar* bar = packed.verticalScrollBar();
    QCOMPARE(bar->maximum(), plain.verticalScrollBar()->maximum());
    // Each line holds its own number: the one at the top of the view.
    const auto topLine = [](TextArea& area) {
        const int at = area.model().positionFromDocument(area.cursorForPosition({5, 5}).position());
        const QString rest = area.Text().mid(at, 8);
        return rest.left(rest.indexOf(QRegularExpression(QStringLiteral("[\r\n]")))).toInt();
    };
    const auto compareAtThirds = [&] {
        QCOMPARE(bar->maximum(), plain.verticalScrollBar()->maximum());
        for (const int value : {bar->maximum() / 3, bar->maximum() / 2, bar->maximum()}) {
            bar->setValue(value);
            plain.verticalScrollBar()->setValue(value);
            QCOMPARE(topLine(packed), topLine(plain));
            QCOMPARE(topLine(packed), value);
        }
    };
    compareAtThirds();
    if (QTest::currentTestFailed()) return;
    // A new width lays the text out anew (a window resized, maximized, tiled), and a new font.
    for (TextArea* area : {&packed, &plain}) {
        area->verticalScrollBar()->setValue(0);
        area->resize(360, 300);
        QCoreApplication::processEvents();
    }
    compareAtThirds();
    if (QTest::currentTestFailed()) return;
    for (TextArea* area : {&packed, &plain}) {
        area->SetFontSize(14);
        QCoreApplication::processEvents();
    }
    compareAtThirds();
}

// QTEST_MAIN supplies main with the application object that widgets need. The moc file is included
// below because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(tst_textarea)
#include "tst_textarea.moc"
