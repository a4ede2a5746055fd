// The text area holds any 8-bit text exactly and counts positions with CR LF as two characters.
#include "platform/CodePage.h"
#include "platform/TextArea.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QRandomGenerator>
#include <QtTest>

class tst_textarea : public QObject {
    Q_OBJECT

    void randomEdits(quint32 seed);

  private slots:
    void roundTrip_data();
    void roundTrip();
    void encodingAtEveryOffset();
    void everyPositionMatchesText_data();
    void everyPositionMatchesText();
    void selectionAroundBreaks_data();
    void selectionAroundBreaks();
    void enterInsertsCrLf();
    void typedAndPastedCharactersOutsideCodePage();
    void undoRestoresBreakKinds();
    void undoAfterJoiningAnEmptyLine_data();
    void undoAfterJoiningAnEmptyLine();
    void randomEditsKeepTextAndPositions();
    void changeFiresForEveryEdit();
};

static QString Bytes(const QByteArray& bytes) {
    return DecodeBytes(bytes);
}

void tst_textarea::roundTrip_data() {
    QTest::addColumn<QString>("text");
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    QTest::newRow("every byte value") << Bytes(all);
    QByteArray reversed = all;
    std::reverse(reversed.begin(), reversed.end());
    QTest::newRow("every byte value twice, reversed") << Bytes(all + reversed);
    QTest::newRow("empty") << QString();
    QTest::newRow("NUL alone") << Bytes(QByteArray(1, '\0'));
    QTest::newRow("NULs around a break") << Bytes(QByteArray("\0\r\n\0", 4));
    QTest::newRow("mixed breaks") << QStringLiteral("a\r\nb\rc\nd");
    QTest::newRow("CR then LF as separate breaks") << QStringLiteral("a\n\r\r\nb\n\n\r\r");
    QTest::newRow("only breaks") << QStringLiteral("\r\n\r\n\r\n");
    QTest::newRow("lone LF") << QStringLiteral("\n");
    QTest::newRow("lone CR") << QStringLiteral("\r");
    QTest::newRow("trailing CR") << QStringLiteral("abc\r");
    QTest::newRow("no-break space and soft hyphen") << Bytes("a\xA0"
                                                             "b\xAD"
                                                             "c");
    QTest::newRow("undefined bytes") << Bytes("\x81\x8D\x8F\x90\x9D");
}

void tst_textarea::roundTrip() {
    QFETCH(QString, text);
    TextArea area;
    area.SetText(text);
    QCOMPARE(area.Text(), text);
    QCOMPARE(area.TextLength(), text.size());
    QCOMPARE(EncodeText(area.Text()), EncodeText(text));
    QCOMPARE(DecodeBytes(EncodeText(text)), text);
    area.SetSelStart(0);
    area.SetSelLength(area.TextLength());
    QCOMPARE(area.SelText(), text);
}

// Plain ASCII is encoded many characters at a time; any other byte, or a character no byte stands
// for, must come out right wherever it falls in such a stretch, and so must the line breaks.
void tst_textarea::encodingAtEveryOffset() {
    for (int b = 0x80; b < 0x100; ++b) {
        for (int at = 0; at < 40; ++at) {
            QByteArray bytes(47, 'x');
            bytes[at] = char(b);
            QCOMPARE(EncodeText(DecodeBytes(bytes)), bytes);
        }
    }
    QString foreign(40, u'a');
    foreign[3] = QChar(0x0080);
    foreign[20] = QChar(QChar::ParagraphSeparator);
    foreign[39] = QChar(0x0100);
    QByteArray expected(40, 'a');
    expected[3] = expected[20] = expected[39] = '?';
    QCOMPARE(EncodeText(foreign), expected);

    QByteArray file;
    for (const char* line : {"0123456789abcdef\r\n", "0123456789abcde\n", "0123456789abcdefg\r",
                             "\x80\x81 0123456789abcdef \xFF\r\n", "\r\n", "tail"})
        file += line;
    TextArea area;
    area.SetText(DecodeBytes(file));
    QCOMPARE(area.EncodedText(), file);
}

void tst_textarea::everyPositionMatchesText_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("CR LF") << QStringLiteral("ab\r\ncd\r\n\r\ne");
    QTest::newRow("mixed") << QStringLiteral("a\nb\r\nc\rd\n\r\ne\r");
    QTest::newRow("LF only") << QStringLiteral("x\ny\n\nz");
}

// CharAt and the caret agree with Text() at every position; inside a CR LF the caret goes in front.
void tst_textarea::everyPositionMatchesText() {
    QFETCH(QString, text);
    TextArea area;
    area.SetText(text);
    for (int p = 0; p <= text.size(); ++p) {
        QCOMPARE(area.CharAt(p), p < text.size() ? text[p] : QChar());
        area.SetSelStart(p);
        const bool insideCrLf =
            p > 0 && p < text.size() && text[p - 1] == u'\r' && text[p] == u'\n';
        QCOMPARE(area.SelStart(), insideCrLf ? p - 1 : p);
        QCOMPARE(area.SelLength(), 0);
    }
}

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
    QTest::newRow("end inside the CR LF takes it whole")
        << crlf << 2 << 1 << 2 << 2 << QStringLiteral("\r\n");
    QTest::newRow("start inside the CR LF goes in front") << crlf << 3 << 0 << 2 << 0 << QString();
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
    area.SetSelStart(start);
    area.SetSelLength(length);
    QTEST(area.SelStart(), "gotStart");
    QTEST(area.SelLength(), "gotLength");
    QTEST(area.SelText(), "selected");
}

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
    for (const QChar c : QStringLiteral("\u20ACd\u0444"))
        QTest::sendKeyEvent(QTest::Click, &area, Qt::Key_unknown, QString(c), Qt::NoModifier);
    QCOMPARE(area.Text(), QStringLiteral("\u20ACd?"));
    QGuiApplication::clipboard()->setText(QStringLiteral("x\u2028y\U0001F600z\r\nw\u2029"));
    area.paste();
    QCOMPARE(area.Text(), QStringLiteral("\u20ACd?x?y?z\r\nw?"));
    area.SetSelText(QStringLiteral("\u3042"));
    QCOMPARE(area.Text(), QStringLiteral("\u20ACd?x?y?z\r\nw??"));
}

void tst_textarea::undoRestoresBreakKinds() {
    TextArea area;
    const QString text = QStringLiteral("a\nb\rc\r\nd");
    area.SetText(text);
    for (int p = 0; p < text.size(); ++p) {
        area.SetSelStart(p);
        area.SetSelLength(1);
        const int at = area.SelStart();
        const QString removed = area.SelText();
        area.SetSelText(QString());
        area.undo();
        QCOMPARE(area.Text(), text);
        area.redo();
        QCOMPARE(area.Text(), text.left(at) + text.mid(at + removed.size()));
        area.undo();
    }
    // Enter, undone and redone, at the end and at the start of a line.
    for (const int at : {1, 2, 4, 0}) {
        area.SetSelStart(at);
        QTest::keyClick(&area, Qt::Key_Return);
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

    const QStringList back{typed, text};
    QStringList seen;
    for (int i = 0; i < 10 && area.document()->isUndoAvailable(); ++i) {
        QTest::keyClick(&area, Qt::Key_Z, Qt::ControlModifier);
        seen << area.Text();
    }
    QCOMPARE(seen, back);
    QVERIFY(!area.document()->isUndoAvailable());
    QTest::keyClick(&area, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(area.Text(), text);
    QCOMPARE(area.EncodedText(), EncodeText(text));

    QTest::keyClick(&area, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(area.Text(), typed);
    QTest::keyClick(&area, Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(area.Text(), joined);
    QVERIFY(!area.document()->isRedoAvailable());
    QTest::keyClick(&area, Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(area.Text(), joined);
    QCOMPARE(area.EncodedText(), EncodeText(joined));
}

// Random inserts and removals, with and without undo, checked against a plain string.
void tst_textarea::randomEditsKeepTextAndPositions() {
    for (quint32 seed = 1; seed <= 6; ++seed) {
        randomEdits(seed);
        if (QTest::currentTestFailed()) return;
    }
}

void tst_textarea::randomEdits(quint32 seed) {
    QRandomGenerator rng(seed);
    const QString pieces[] = {QStringLiteral("a"),    QStringLiteral("bc"),
                              QStringLiteral("\r\n"), QStringLiteral("\r"),
                              QStringLiteral("\n"),   QStringLiteral("x\ry\nz\r\n")};
    TextArea area;
    QString model;
    QStringList history{model};
    for (int step = 0; step < 3000; ++step) {
        const int op = rng.bounded(10);
        if (op < 5) {
            area.SetSelStart(rng.bounded(model.size() + 1));
            const int at = area.SelStart();
            const QString piece = pieces[rng.bounded(6)];
            area.SetSelText(piece);
            model.insert(at, piece);
            QCOMPARE(area.SelStart(), at + piece.size());
        } else if (op < 8 && !model.isEmpty()) {
            area.SetSelStart(rng.bounded(model.size()));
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
            const bool pair = after == model.left(at - 2) + model.mid(at) &&
                              model.mid(at - 2, 2) == QLatin1String("\r\n");
            QVERIFY2(pair || after == model.left(at - 1) + model.mid(at),
                     qPrintable(QStringLiteral("seed %1 step %2").arg(seed).arg(step)));
            model = after;
        }
        QCOMPARE(area.Text(), model);
        QCOMPARE(area.TextLength(), model.size());
        // What a save writes follows every edit too.
        if (step % 7 == 0) QCOMPARE(area.EncodedText(), EncodeText(model));
        history << model;
        if (step % 97 == 0) {
            for (int p = 0; p < model.size(); ++p)
                QCOMPARE(area.CharAt(p), model[p]);
        }
    }
}

void tst_textarea::changeFiresForEveryEdit() {
    TextArea area;
    QSignalSpy changes(&area, &TextArea::Change);
    area.SetText(QStringLiteral("abc"));
    QCOMPARE(changes.size(), 1);
    QTest::keyClicks(&area, QStringLiteral("d"));
    QCOMPARE(changes.size(), 2);
    area.SetSelText(QString()); // nothing selected, nothing inserted: no change
    QCOMPARE(changes.size(), 2);
    area.SetFontSize(14);
    area.SetFontName(QStringLiteral("Courier"));
    QCOMPARE(changes.size(), 2);
}

QTEST_MAIN(tst_textarea)
#include "tst_textarea.moc"
