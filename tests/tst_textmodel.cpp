// The text model with no widget: a QTextDocument of its own, edited through cursors as the text
// area edits it, checked against plain strings.
#include "TestSeed.h"
#include "text/CodePage.h"
#include "text/TextModel.h"

#include <QRandomGenerator>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QtTest>

namespace {

bool insideCrLf(const QString& text, int p) {
    return p > 0 && p < text.size() && text[p - 1] == u'\r' && text[p] == u'\n';
}

// The blocks a text is held in: one, and one more for each CR LF, lone CR and lone LF.
int linesOf(const QString& text) {
    return 1 + int(text.count(u'\r') + text.count(u'\n') - text.count(QStringLiteral("\r\n")));
}

// The range between two positions of Text() replaced by text, as the text area does it.
void replace(TextModel& model, int from, int to, const QString& text) {
    QTextCursor c(model.document());
    c.setPosition(model.documentFromPosition(from, false));
    c.setPosition(model.documentFromPosition(to, true), QTextCursor::KeepAnchor);
    model.insertAtCursor(c, text);
}

// The whole text read block by block from the document, past the mirror.
QString fromDocument(const TextModel& model) {
    return model.textBetween(0, model.document()->characterCount() - 1);
}

// The mirror's pieces one after another; empty, with a note in fault, if they do not join up or
// one has grown well beyond the size asked for (a long line is cut into pieces too).
QByteArray joinedPieces(const TextModel& model, int pieceSize, QString* fault) {
    QByteArray all;
    const int length = model.textLength();
    for (int at = 0;;) {
        const ByteMirror::Piece piece = model.pieceAt(at);
        if (piece.start != at) {
            *fault = QStringLiteral("a piece starts at %1, not at %2").arg(piece.start).arg(at);
            return {};
        }
        // Built whole, a piece of twice the size holds up to twice as many bytes, every line of
        // it an empty one behind a CR LF.
        if (piece.bytes.size() > 4 * qsizetype(pieceSize) + 2) {
            *fault = QStringLiteral("a piece at %1 holds %2 bytes").arg(at).arg(piece.bytes.size());
            return {};
        }
        all += piece.bytes;
        at += int(piece.bytes.size());
        if (at >= length) return all;
        if (piece.bytes.isEmpty()) {
            *fault = QStringLiteral("an empty piece at %1").arg(at);
            return {};
        }
    }
}

// Where the blocks a long line is kept in break their rules (none grown past the most, none
// empty, the first of a line never empty in front of a continued one); empty when they keep them.
QString pieceFault(const TextModel& model) {
    const QTextDocument* doc = model.document();
    int number = 0;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next(), ++number) {
        if (b.length() - 1 > model.linePieceMost())
            return QStringLiteral("block %1 holds %2 characters").arg(number).arg(b.length() - 1);
        if (number > 0 && model.breakInFront(number) == LineBreak::Continued &&
            (b.length() == 1 || b.previous().length() == 1))
            return QStringLiteral("an empty piece at block %1").arg(number);
    }
    return QString();
}

QString shown(QString text) {
    return text.replace("\r", "\\r").replace("\n", "\\n");
}

// The first document position that positionFromDocument turns into another position of text than
// the plain string has there (a CR LF is one document position, at its CR; the seam between two
// blocks of a long line is a document position of its own, read as where the next block starts);
// empty when none.
QString positionFault(const TextModel& model, const QString& text) {
    if (!model.positionsIndexed()) return QStringLiteral("the index is out of step with Qt");
    int at = 0;
    int number = 0;
    for (QTextBlock b = model.document()->begin(); b.isValid(); b = b.next(), ++number) {
        const int characters = b.length() - 1;
        const QString held = b.text();
        // A block of several lines holds U+2028 for each break inside it.
        for (int offset = 0; offset <= characters; ++offset) {
            const int document = b.position() + offset;
            if (model.positionFromDocument(document) != at)
                return QStringLiteral("document position %1 reads as %2, not %3")
                    .arg(document)
                    .arg(model.positionFromDocument(document))
                    .arg(at);
            if (offset == characters) break;
            const QChar c = held[offset];
            const bool isBreak = at < text.size() && (text[at] == u'\r' || text[at] == u'\n');
            if (c == QChar::LineSeparator ? !isBreak : at >= text.size() || text[at] != c)
                return QStringLiteral("block %1 holds \"%2\" where the text has \"%3\"")
                    .arg(number)
                    .arg(shown(held), shown(text.mid(at, characters)));
            at += c == QChar::LineSeparator && insideCrLf(text, at + 1) ? 2 : 1;
        }
        // Behind the block: its break, or nothing where the line goes on in the next block.
        if (insideCrLf(text, at + 1))
            at += 2;
        else if (at < text.size() && (text[at] == u'\r' || text[at] == u'\n'))
            ++at;
    }
    return at == text.size()
               ? QString()
               : QStringLiteral("the blocks hold %1 of %2 characters").arg(at).arg(text.size());
}

} // namespace

class tst_textmodel : public QObject {
    Q_OBJECT

  private slots:
    void roundTrip_data();
    void roundTrip();
    void encodingAtEveryOffset();
    void positionsAroundBreaks_data();
    void positionsAroundBreaks();
    void breakKindsThroughEditUndoRedo_data();
    void breakKindsThroughEditUndoRedo();
    void mirrorFollowsRandomSessions_data();
    void mirrorFollowsRandomSessions();
    void anEditDropsOnlyThePiecesItTouches_data();
    void anEditDropsOnlyThePiecesItTouches();
    void aLargePasteIsCutIntoPieces();
    void characterOutsideTheCodePage();
};

static QString bytes(const QByteArray& bytes) {
    return decodeBytes(bytes);
}

void tst_textmodel::roundTrip_data() {
    QTest::addColumn<QString>("text");
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    QTest::newRow("every byte value") << bytes(all);
    QByteArray reversed = all;
    std::reverse(reversed.begin(), reversed.end());
    QTest::newRow("every byte value twice, reversed") << bytes(all + reversed);
    QTest::newRow("empty") << QString();
    QTest::newRow("NUL alone") << bytes(QByteArray(1, '\0'));
    QTest::newRow("NULs around a break") << bytes(QByteArray("\0\r\n\0", 4));
    QTest::newRow("mixed breaks") << QStringLiteral("a\r\nb\rc\nd");
    QTest::newRow("CR then LF as separate breaks") << QStringLiteral("a\n\r\r\nb\n\n\r\r");
    QTest::newRow("only breaks") << QStringLiteral("\r\n\r\n\r\n");
    QTest::newRow("lone LF") << QStringLiteral("\n");
    QTest::newRow("lone CR") << QStringLiteral("\r");
    QTest::newRow("trailing CR") << QStringLiteral("abc\r");
    QTest::newRow("no-break space and soft hyphen") << bytes("a\xA0"
                                                             "b\xAD"
                                                             "c");
    QTest::newRow("undefined bytes") << bytes("\x81\x8D\x8F\x90\x9D");
}

void tst_textmodel::roundTrip() {
    QFETCH(QString, text);
    for (const int pieceSize : {1, 3, ByteMirror::kDefaultPieceSize}) {
        QTextDocument document;
        TextModel model(&document);
        model.setPieceSize(pieceSize);
        model.SetText(text);
        QCOMPARE(model.Text(), text);
        QCOMPARE(model.textLength(), text.size());
        QCOMPARE(encodeText(model.Text()), encodeText(text));
        QCOMPARE(model.encodedText(), encodeText(text));
        QCOMPARE(decodeBytes(encodeText(text)), text);
        QCOMPARE(model.textBetween(model.documentFromPosition(0, false),
                                   model.documentFromPosition(model.textLength(), true)),
                 text);
        // Ends past the text read up to it.
        QCOMPARE(model.textBetween(-1, document.characterCount() + 1), text);
        QVERIFY(!document.isUndoAvailable());
    }
}

// Plain ASCII is encoded many characters at a time; any other byte, or a character no byte stands
// for, must come out right wherever it falls in such a stretch, and so must the line breaks.
void tst_textmodel::encodingAtEveryOffset() {
    for (int b = 0x80; b < 0x100; ++b) {
        for (int at = 0; at < 40; ++at) {
            QByteArray bytes(47, 'x');
            bytes[at] = char(b);
            QCOMPARE(encodeText(decodeBytes(bytes)), bytes);
        }
    }
    QString foreign(40, u'a');
    foreign[3] = QChar(0x0080);
    foreign[20] = QChar(QChar::ParagraphSeparator);
    foreign[39] = QChar(0x0100);
    QByteArray expected(40, 'a');
    expected[3] = expected[20] = expected[39] = '?';
    QCOMPARE(encodeText(foreign), expected);

    QByteArray file;
    for (const char* line : {"0123456789abcdef\r\n", "0123456789abcde\n", "0123456789abcdefg\r",
                             "\x80\x81 0123456789abcdef \xFF\r\n", "\r\n", "tail"})
        file += line;
    QTextDocument document;
    TextModel model(&document);
    model.SetText(decodeBytes(file));
    QCOMPARE(model.encodedText(), file);
    QCOMPARE(model.Text(), decodeBytes(file));
}

void tst_textmodel::positionsAroundBreaks_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("CR LF") << QStringLiteral("ab\r\ncd\r\n\r\ne");
    QTest::newRow("mixed") << QStringLiteral("a\nb\r\nc\rd\n\r\ne\r");
    QTest::newRow("LF only") << QStringLiteral("x\ny\n\nz");
    QTest::newRow("CR LF first and last") << QStringLiteral("\r\nab\r\n");
    QTest::newRow("no break") << QStringLiteral("abc");
}

// Every position of Text() goes to the document and back to itself, but for one inside a CR LF,
// which goes in front of the break or, rounded up, behind it; charAt reads Text() at each.
void tst_textmodel::positionsAroundBreaks() {
    QFETCH(QString, text);
    QTextDocument document;
    TextModel model(&document);
    model.SetText(text);
    for (int p = 0; p <= text.size(); ++p) {
        const int down = model.documentFromPosition(p, false);
        const int up = model.documentFromPosition(p, true);
        const bool inside = insideCrLf(text, p);
        QCOMPARE(model.positionFromDocument(down), inside ? p - 1 : p);
        QCOMPARE(model.positionFromDocument(up), inside ? p + 1 : p);
        QCOMPARE(up - down, inside ? 1 : 0);
        QCOMPARE(model.charAt(p), p < text.size() ? text[p] : QChar());
    }
    QCOMPARE(model.charAt(-1), QChar());
    QCOMPARE(model.documentFromPosition(text.size() + 5, false), document.characterCount() - 1);
}

void tst_textmodel::breakKindsThroughEditUndoRedo_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QString>("with");
    QTest::addColumn<QString>("after");
    QTest::newRow("breaks of every kind put in")
        << QStringLiteral("ab") << 1 << 1 << QStringLiteral("x\r\ny\rz\n\n\r")
        << "ax\r\ny\rz\n\n\rb";
    QTest::newRow("the only character between a lone CR and a lone LF taken")
        << QStringLiteral("a\rb\n") << 2 << 3 << QString() << "a\r\n";
    QTest::newRow("LF put in behind a lone CR")
        << QStringLiteral("a\r") << 2 << 2 << QStringLiteral("\nx") << "a\r\nx";
    QTest::newRow("CR put in before a lone LF")
        << QStringLiteral("a\nb") << 1 << 1 << QStringLiteral("y\r") << "ay\r\nb";
    QTest::newRow("lines between a lone CR and a lone LF taken")
        << QStringLiteral("a\rb\rc\nd") << 2 << 5 << QString() << "a\r\nd";
    QTest::newRow("an empty line joined to the next keeps its own break")
        << QStringLiteral("a\r\n\ry\n\nz") << 3 << 5 << QString() << "a\r\n\n\nz";
    QTest::newRow("a CR LF replaced by a lone LF")
        << QStringLiteral("a\r\nb") << 1 << 3 << QStringLiteral("\n") << "a\nb";
}

// Each edit is one undo step, its repairs with it: Undo gives back the text with each break of its
// kind and the blocks it had, Redo the edited one.
void tst_textmodel::breakKindsThroughEditUndoRedo() {
    QFETCH(QString, text);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QString, with);
    QFETCH(QString, after);
    QTextDocument document;
    TextModel model(&document);
    model.setPieceSize(2);
    model.SetText(text);
    QCOMPARE(document.blockCount(), linesOf(text));
    QCOMPARE(model.encodedText(), encodeText(text));
    replace(model, from, to, with);
    const auto check = [&](const QString& expected) {
        QCOMPARE(model.Text(), expected);
        QCOMPARE(fromDocument(model), expected);
        QCOMPARE(model.textLength(), expected.size());
        QCOMPARE(model.encodedText(), encodeText(expected));
        QCOMPARE(document.blockCount(), linesOf(expected));
        for (int p = 0; p < expected.size(); ++p)
            QCOMPARE(model.charAt(p), expected[p]);
    };
    check(after);
    document.undo();
    check(text);
    QVERIFY(!document.isUndoAvailable());
    document.redo();
    check(after);
    QVERIFY(!document.isRedoAvailable());
}

void tst_textmodel::mirrorFollowsRandomSessions_data() {
    QTest::addColumn<int>("pieceSize");
    QTest::addColumn<quint32>("seed");
    // How many units one insert holds at most, and how many edits a session makes.
    QTest::addColumn<int>("insertUnits");
    QTest::addColumn<int>("steps");
    QTest::addColumn<bool>("longLines"); // breaks are rare, so lines grow far beyond a piece
    QTest::addColumn<int>("linePiece");  // 0 for the usual size of a long line's blocks
    QTest::addColumn<int>("packLines");  // lines a block packed, 0 for none packed
    QTest::newRow("one-byte pieces") << 1 << 11u << 4 << 400 << false << 0 << 0;
    QTest::newRow("two-byte pieces") << 2 << 12u << 4 << 400 << false << 0 << 0;
    QTest::newRow("five-byte pieces") << 5 << 13u << 4 << 400 << false << 0 << 0;
    QTest::newRow("sixteen-byte pieces") << 16 << 14u << 4 << 400 << false << 0 << 0;
    QTest::newRow("the usual size")
        << int(ByteMirror::kDefaultPieceSize) << 15u << 4 << 400 << false << 0 << 0;
    // Pastes of hundreds of lines, their breaks of every kind side by side.
    QTest::newRow("large pastes, small pieces") << 64 << 16u << 600 << 80 << false << 0 << 0;
    QTest::newRow("large pastes, the usual size")
        << int(ByteMirror::kDefaultPieceSize) << 17u << 600 << 80 << false << 0 << 0;
    QTest::newRow("long lines, three-byte pieces") << 3 << 16u << 4 << 400 << true << 0 << 0;
    QTest::newRow("long lines, sixteen-byte pieces") << 16 << 17u << 4 << 400 << true << 0 << 0;
    QTest::newRow("long lines, sixty-four-byte pieces") << 64 << 18u << 4 << 400 << true << 0 << 0;
    // Long lines kept in blocks of a few characters, so that edits, undo and redo cross and make
    // their seams all the time.
    QTest::newRow("lines in blocks of 2, three-byte pieces")
        << 3 << 21u << 4 << 500 << true << 2 << 0;
    QTest::newRow("lines in blocks of 5, sixteen-byte pieces")
        << 16 << 22u << 4 << 500 << true << 5 << 0;
    QTest::newRow("lines in blocks of 5, short lines") << 16 << 23u << 4 << 500 << false << 5 << 0;
    QTest::newRow("lines in blocks of 16, large pastes")
        << 64 << 24u << 200 << 80 << true << 16 << 0;
    QTest::newRow("lines in blocks of 3, large pastes, usual pieces")
        << int(ByteMirror::kDefaultPieceSize) << 25u << 60 << 120 << true << 3 << 0;
    // Every insert of more than three lines packed: edits, undo and redo unpack and bring back
    // blocks of several lines, their inner breaks of every kind.
    QTest::newRow("packed by 2, one-byte pieces") << 1 << 31u << 40 << 300 << false << 40 << 2;
    QTest::newRow("packed by 3, five-byte pieces") << 5 << 32u << 40 << 300 << false << 40 << 3;
    QTest::newRow("packed by 4, sixteen-byte pieces") << 16 << 33u << 60 << 300 << false << 40 << 4;
    QTest::newRow("packed by 4, the usual size")
        << int(ByteMirror::kDefaultPieceSize) << 34u << 60 << 300 << false << 40 << 4;
    QTest::newRow("packed by 3, long lines in blocks of 5")
        << 16 << 35u << 40 << 300 << true << 5 << 3;
}

// Inserts of breaks of every kind, deletions of ranges, undo to the end and redo to the end, with
// reads of the mirror between some edits and none between others: after every step the mirror,
// Text(), encodedText(), the document itself and every document position read as the plain string.
void tst_textmodel::mirrorFollowsRandomSessions() {
    QFETCH(int, pieceSize);
    QFETCH(quint32, seed);
    QFETCH(int, insertUnits);
    QFETCH(int, steps);
    QFETCH(bool, longLines);
    QFETCH(int, linePiece);
    QFETCH(int, packLines);
    QRandomGenerator rng(testSeed(seed));
    const QStringList units = {"a",    "bc",      "\u00E9", "long line of letters ",
                               "\r\n", "\r",      "\n",     "x\ry\nz\r\n",
                               "\n\r", "\r\r\n\n"};
    const int letterUnits = 4; // the first units hold no break
    const auto randomText = [&](int maxUnits) {
        QString out;
        for (int n = int(rng.bounded(maxUnits + 1)); n > 0; --n) {
            const bool letters = longLines && rng.bounded(12) != 0;
            out += units[rng.bounded(letters ? letterUnits : int(units.size()))];
        }
        return out;
    };
    const auto caretPlace = [&](const QString& text) {
        int p = int(rng.bounded(int(text.size()) + 1));
        return insideCrLf(text, p) ? p - 1 : p;
    };

    QTextDocument document;
    TextModel model(&document);
    model.setPieceSize(pieceSize);
    if (linePiece > 0) model.setLinePieceSize(linePiece);
    if (packLines > 0) model.setPacking(3, packLines);
    QString plain = randomText(std::max(30, insertUnits));
    model.SetText(plain);
    QStringList history{plain};
    int mostPieces = 0;
    int steppedInPieces = 0;
    int steppedPacked = 0;

    const auto check = [&](const QString& story) {
        QString fault;
        if (rng.bounded(3) != 0) {
            const QByteArray pieces = joinedPieces(model, pieceSize, &fault);
            QVERIFY2(fault.isEmpty(), qPrintable(story + ": " + fault));
            QVERIFY2(pieces == encodeText(plain), qPrintable(story));
            mostPieces = std::max(mostPieces, model.pieceCount());
        }
        QVERIFY2(model.Text() == plain, qPrintable(story + ": \"" + shown(model.Text()) +
                                                   "\" for \"" + shown(plain) + '"'));
        QVERIFY2(model.encodedText() == encodeText(plain), qPrintable(story));
        QVERIFY2(fromDocument(model) == plain, qPrintable(story));
        QVERIFY2(model.textLength() == plain.size(), qPrintable(story));
        // Each line is a block, or several for a long one.
        QVERIFY2(model.lineCount() == linesOf(plain), qPrintable(story));
        QVERIFY2(document.blockCount() ==
                     linesOf(plain) + model.continuedBlocks() - model.innerBreaks(),
                 qPrintable(story));
        if (model.innerBreaks() > 0) ++steppedPacked;
        const QString fault3 = pieceFault(model);
        QVERIFY2(fault3.isEmpty(), qPrintable(story + ": " + fault3));
        if (model.continuedBlocks() > 0) ++steppedInPieces;
        // A range read as a copy reads it, its ends anywhere but inside a CR LF.
        int from = caretPlace(plain);
        int to = caretPlace(plain);
        if (to < from) std::swap(from, to);
        const QString range = model.textBetween(model.documentFromPosition(from, false),
                                                model.documentFromPosition(to, true));
        QVERIFY2(range == plain.mid(from, to - from),
                 qPrintable(story + QStringLiteral(": %1 to %2 reads \"").arg(from).arg(to) +
                            shown(range) + '"'));
        const QString fault2 = positionFault(model, plain);
        QVERIFY2(fault2.isEmpty(), qPrintable(story + ": " + fault2));
    };

    for (int step = 0; step < steps; ++step) {
        const QString story = QStringLiteral("step %1").arg(step);
        const int op = int(rng.bounded(linePiece > 0 || packLines > 0 ? 14 : 12));
        if (op == 12) {
            // Keys typed one after another, as Qt's own text area puts them in: each joins the
            // undo step of the one before, so a line may grow past its pieces' most without a
            // step of its own.
            const int at = caretPlace(plain);
            QTextCursor typing(&document);
            typing.setPosition(model.documentFromPosition(at, false));
            const int count = 1 + int(rng.bounded(3 * model.linePieceMost()));
            // A key into a full piece goes in with a step of its own, as the text area puts it
            // in: Undo may stop at any key.
            for (int k = 0; k < count; ++k) {
                const QString key(QChar(u'k' + k % 3));
                if (model.keyNeedsOwnStep(typing, 0))
                    model.insertAtCursor(typing, key);
                else
                    typing.insertText(key);
                plain.insert(at + k, key);
                if (k + 1 < count) history << plain;
            }
        } else if (op == 13) {
            // Backspace pressed again and again, as Qt takes characters, each joining the step of
            // the one before, but for one that empties a piece.
            QTextCursor typing(&document);
            int at = caretPlace(plain);
            typing.setPosition(model.documentFromPosition(at, false));
            for (int count = 1 + int(rng.bounded(3 * model.linePieceSize())); count > 0 && at > 0;
                 --count) {
                // A break or a seam: the text area's own step.
                if (typing.atBlockStart() ||
                    document.characterAt(typing.position() - 1) == QChar::LineSeparator)
                    break;
                // As the text area does, a line between a lone CR and a lone LF is emptied by a
                // step of its own, which brings the two together.
                const int number = typing.blockNumber();
                const bool between = model.breakInFront(number) == LineBreak::Cr &&
                                     model.breakInFront(number + 1) == LineBreak::Lf;
                if (between || model.keyNeedsOwnStep(typing, -1)) {
                    typing.beginEditBlock();
                    typing.deletePreviousChar();
                    typing.endEditBlock();
                } else {
                    typing.deletePreviousChar();
                }
                plain.remove(--at, 1);
                history << plain;
            }
        } else if (op < 6) {
            const int at = caretPlace(plain);
            QString with = randomText(insertUnits);
            if (with.isEmpty()) with = QStringLiteral("q");
            replace(model, at, at, with);
            plain.insert(at, with);
        } else if (op < 10 && !plain.isEmpty()) {
            int from = caretPlace(plain);
            int to = caretPlace(plain);
            if (from == to) continue;
            if (to < from) std::swap(from, to);
            replace(model, from, to, QString());
            plain.remove(from, to - from);
        } else if (op == 10) {
            // Undo to the end: every text on the way is one the session had, the last the first.
            const QString before = plain;
            while (document.isUndoAvailable()) {
                document.undo();
                plain = model.Text();
                QVERIFY2(history.contains(plain), qPrintable(story + " undo: " + shown(plain)));
                check(story + " undo");
                if (QTest::currentTestFailed()) return;
            }
            QCOMPARE(plain, history.front());
            while (document.isRedoAvailable()) {
                document.redo();
                plain = model.Text();
                QVERIFY2(history.contains(plain), qPrintable(story + " redo: " + shown(plain)));
                check(story + " redo");
                if (QTest::currentTestFailed()) return;
            }
            QCOMPARE(plain, before);
        } else {
            // A piece somewhere read alone, so that the next edit finds some pieces built.
            model.pieceAt(int(rng.bounded(plain.size() + 1)));
            continue;
        }
        history << plain;
        if (rng.bounded(2) == 0) continue; // the next edit comes before any read
        check(story);
        if (QTest::currentTestFailed()) return;
    }
    check(QStringLiteral("the end"));
    // The seams were crossed in earnest.
    if (pieceSize < 16) QVERIFY2(mostPieces > 10, qPrintable(QString::number(mostPieces)));
    if (linePiece > 0) QVERIFY2(steppedInPieces > 20, qPrintable(QString::number(steppedInPieces)));
    if (packLines > 0) QVERIFY2(steppedPacked > 20, qPrintable(QString::number(steppedPacked)));
}

void tst_textmodel::anEditDropsOnlyThePiecesItTouches_data() {
    QTest::addColumn<bool>("oneLine");
    QTest::newRow("short lines") << false;
    QTest::newRow("one long line") << true;
}

// A key typed in the middle of a long text leaves every other piece as it was read, also when the
// text is one line.
void tst_textmodel::anEditDropsOnlyThePiecesItTouches() {
    QFETCH(bool, oneLine);
    QTextDocument document;
    TextModel model(&document);
    model.setPieceSize(256);
    QString text;
    for (int line = 0; line < 2000; ++line)
        text += QStringLiteral("line %1%2")
                    .arg(line)
                    .arg(oneLine         ? " "
                         : line % 3 == 0 ? "\r\n"
                                         : "\n");
    model.SetText(text);
    QCOMPARE(model.encodedText(), encodeText(text));
    const int pieces = model.pieceCount();
    QVERIFY(pieces > 50);
    const int middle = int(text.indexOf(QStringLiteral("line 1000")));
    replace(model, middle, middle, QStringLiteral("x"));
    text.insert(middle, u'x');
    QVERIFY(model.pieceCount() >= pieces - 1);
    replace(model, middle, middle + 1, QString());
    text.remove(middle, 1);
    QVERIFY(model.pieceCount() >= pieces - 2);
    QCOMPARE(model.encodedText(), encodeText(text));
    QCOMPARE(model.Text(), text);
}

// Pieces hold whole lines; a paste of many lines makes one piece, cut at lines when first read.
void tst_textmodel::aLargePasteIsCutIntoPieces() {
    QTextDocument document;
    TextModel model(&document);
    model.setPieceSize(100);
    model.SetText(QStringLiteral("ab"));
    QString paste;
    for (int line = 0; line < 3000; ++line)
        paste += QStringLiteral("pasted line %1\r").arg(line);
    replace(model, 1, 1, paste);
    const QString text = QStringLiteral("a") + paste + QStringLiteral("b");
    QString fault;
    QCOMPARE(joinedPieces(model, 100, &fault), encodeText(text));
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    QVERIFY(model.pieceCount() > text.size() / 200);
    QCOMPARE(model.Text(), text);
}

// A character that came in past the input filter has no byte: a save writes '?' for it, as it
// always did, and Text() still gives the character itself.
void tst_textmodel::characterOutsideTheCodePage() {
    QTextDocument document;
    TextModel model(&document);
    model.setPieceSize(4);
    model.SetText(QStringLiteral("ab\r\ncd\r\nef?"));
    QVERIFY(model.holdsOnlyCodePage());
    QTextCursor past(&document);
    past.setPosition(5); // behind the d: the CR LF is one separator to Qt
    past.insertText(QStringLiteral("\u0444\u2028"));
    const QString text = QStringLiteral("ab\r\ncd\u0444\u2028\r\nef?");
    QCOMPARE(model.Text(), text);
    QCOMPARE(model.encodedText(), QByteArray("ab\r\ncd??\r\nef?"));
    QVERIFY(!model.holdsOnlyCodePage());
    model.SetText(QStringLiteral("ab"));
    QVERIFY(model.holdsOnlyCodePage());
    QCOMPARE(model.Text(), QStringLiteral("ab"));
}

QTEST_MAIN(tst_textmodel)
#include "tst_textmodel.moc"
