// Editing sessions as a user has them, with every key and Undo and Redo mixed in, checked step by
// step against a plain string of the bytes, in which a CR right before an LF is one CR LF.
#include "TestSupport.h"

#include "shell/DocumentCommands.h"
#include "shell/frmMDI.h"
#include "shell/frmNotePad.h"
#include "text/TextArea.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>
#include <QTextDocument>
#include <vector>

namespace {

bool insideCrLf(const QString& text, int p) {
    return p > 0 && p < text.size() && text[p - 1] == u'\r' && text[p] == u'\n';
}

// The lines a text is shown in: one, and one more for each CR LF, lone CR and lone LF.
int linesOf(const QString& text) {
    return 1 + int(text.count(u'\r') + text.count(u'\n') - text.count(QStringLiteral("\r\n")));
}

// How many characters Backspace takes in front of p, or Del behind it: a CR LF goes whole.
int breakBefore(const QString& text, int p) {
    return p >= 2 && text[p - 2] == u'\r' && text[p - 1] == u'\n' ? 2 : 1;
}
int breakBehind(const QString& text, int p) {
    return p + 1 < text.size() && text[p] == u'\r' && text[p + 1] == u'\n' ? 2 : 1;
}

// A text as it may come in, and as the text area must hold it.
struct Piece {
    QString in;
    QString held;
};

const Piece kPieces[] = {
    {QStringLiteral("a"), QStringLiteral("a")},
    {QStringLiteral("\r\n"), QStringLiteral("\r\n")},
    {QStringLiteral("\r"), QStringLiteral("\r")},
    {QStringLiteral("\n"), QStringLiteral("\n")},
    {QStringLiteral("\r\r\n"), QStringLiteral("\r\r\n")},
    {QStringLiteral("\n\r"), QStringLiteral("\n\r")},
    {QStringLiteral("\n\n\r\r"), QStringLiteral("\n\n\r\r")},
    {QStringLiteral("x\r\ny\rz\n"), QStringLiteral("x\r\ny\rz\n")},
    {QStringLiteral("\r\n\nq\r"), QStringLiteral("\r\n\nq\r")},
    {QStringLiteral("p\u0444\r\n\u3042"), QStringLiteral("p?\r\n?")},
    {QStringLiteral("\u00E9t\u00E9"), QStringLiteral("\u00E9t\u00E9")},
};

// One state of the text in the order the edits made it.
struct State {
    QString text;
    // The edit that made this state may have gone into the undo step of the edit before it, as
    // Qt does with a run of typed or deleted characters.
    bool mayJoin = false;
    // Learned from Undo and Redo: where one step back from here leads, and one step forward.
    int back = -1;
    int forward = -1;
    // Which kind of edit made it, for the report of a failure.
    int edit = -1;
};

} // namespace

class tst_editsession : public QObject, EditorFixture {
    Q_OBJECT

  private slots:
    void init();
    void cleanup();

    void deleteCommandThenUndo_data();
    void deleteCommandThenUndo();
    void randomSessionsInTheTextArea();
    void randomSessionsInTheFrame();
    void randomSessionsInSplitLines_data();
    void randomSessionsInSplitLines();

  private:
    // Runs one session; inFrame says that Del, Ctrl+X and Ctrl+V reach the Edit menu.
    void session(TextArea* area, quint32 seed, int steps, bool inFrame);
    // Checks made while some line was kept in more than one block, and while some block held
    // several lines.
    int checksInPieces = 0;
    int checksPacked = 0;
};

void tst_editsession::init() {
    startEditor();
    QVERIFY(document);
    frame->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(frame.get()));
}

void tst_editsession::cleanup() {
    stopEditor();
}

void tst_editsession::deleteCommandThenUndo_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("left"); // Left presses after Ctrl+End
    QTest::addColumn<QString>("joined");
    QTest::newRow("CR LF, LF") << QStringLiteral("x\r\n\n") << 1 << QStringLiteral("hellox\r\n");
    QTest::newRow("LF, CR") << QStringLiteral("\n\r") << 1 << QStringLiteral("hello\n");
    QTest::newRow("CR LF, CR") << QStringLiteral("a\r\n\rb") << 2 << QStringLiteral("helloa\r\nb");
    QTest::newRow("CR, CR LF") << QStringLiteral("a\r\r\nb") << 2 << QStringLiteral("helloa\rb");
}

// Del in a document window runs the Edit menu's Delete; after it the undo keys go back step by
// step to the loaded text and the redo keys forward to the joined one.
void tst_editsession::deleteCommandThenUndo() {
    QFETCH(QString, text);
    QFETCH(int, left);
    QFETCH(QString, joined);
    TextArea* area = document->Text1;
    area->setFocus();
    area->SetText(text);
    QSignalSpy deleteItem(documentBar().mnuEDelete, &QAction::triggered);
    QTest::keyClick(area, Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClicks(area, QStringLiteral("hello"));
    const QString typed = QStringLiteral("hello") + text;
    QTest::keyClick(area, Qt::Key_End, Qt::ControlModifier);
    for (int i = 0; i < left; ++i)
        QTest::keyClick(area, Qt::Key_Left);
    QTest::keyClick(area, Qt::Key_Delete);
    QCOMPARE(deleteItem.count(), 1);
    QCOMPARE(area->Text(), joined);

    QStringList seen;
    for (int i = 0; i < 10 && area->document()->isUndoAvailable(); ++i) {
        QTest::keyClick(area, Qt::Key_Z, Qt::ControlModifier);
        seen << area->Text();
    }
    QCOMPARE(seen, QStringList({typed, text}));
    QCOMPARE(area->encodedText(), text.toLatin1());
    seen.clear();
    for (int i = 0; i < 10 && area->document()->isRedoAvailable(); ++i) {
        QTest::keyClick(area, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        seen << area->Text();
    }
    QCOMPARE(seen, QStringList({typed, joined}));
    QCOMPARE(area->encodedText(), joined.toLatin1());
}

void tst_editsession::randomSessionsInTheTextArea() {
    TextArea area;
    area.resize(300, 200);
    area.show();
    for (quint32 seed = 1; seed <= 400; ++seed) {
        session(&area, seed, 60, false);
        if (QTest::currentTestFailed()) {
            qWarning("text area session with seed %u", seed);
            return;
        }
    }
}

void tst_editsession::randomSessionsInTheFrame() {
    TextArea* area = document->Text1;
    area->setFocus();
    for (quint32 seed = 1001; seed <= 1060; ++seed) {
        session(area, seed, 60, true);
        if (QTest::currentTestFailed()) {
            qWarning("frame session with seed %u", seed);
            return;
        }
    }
}

// The same sessions over blocks that are not one line each: every line past four characters kept
// as blocks of about two, or every text of more than three lines put in three lines to a block,
// as a large file is. Each key, arrow, cut, paste, Undo and Redo meets the seams between pieces,
// or blocks of several lines, which an edit unpacks and Undo brings back.
void tst_editsession::randomSessionsInSplitLines_data() {
    QTest::addColumn<int>("pieceSize");
    QTest::addColumn<int>("packLines");
    QTest::addColumn<quint32>("firstSeed");
    QTest::addColumn<int>("leastChecks");
    QTest::newRow("lines kept in pieces") << 2 << 1 << quint32(2001) << 5000;
    QTest::newRow("lines packed three to a block") << 0 << 3 << quint32(3001) << 2000;
}

void tst_editsession::randomSessionsInSplitLines() {
    QFETCH(int, pieceSize);
    QFETCH(int, packLines);
    QFETCH(quint32, firstSeed);
    QFETCH(int, leastChecks);
    TextArea area;
    area.resize(300, 200);
    area.show();
    if (pieceSize > 0) area.model().setLinePieceSize(pieceSize);
    if (packLines > 1) area.model().setPacking(3, packLines);
    checksInPieces = 0;
    checksPacked = 0;
    for (quint32 seed = firstSeed; seed < firstSeed + 300; ++seed) {
        session(&area, seed, 80, false);
        if (QTest::currentTestFailed()) {
            qWarning("session with seed %u", seed);
            return;
        }
    }
    // The sessions did meet what the row is about.
    const int checks = pieceSize > 0 ? checksInPieces : checksPacked;
    QVERIFY2(checks > leastChecks, qPrintable(QString::number(checks)));
}

void tst_editsession::session(TextArea* area, quint32 seed, int steps, bool inFrame) {
    QRandomGenerator rng(seed);
    auto pick = [&](int n) { return int(rng.bounded(n)); };
    QTextDocument* doc = area->document();

    QString loaded;
    for (int i = pick(4); i > 0; --i)
        loaded += kPieces[pick(std::size(kPieces))].held;
    area->SetText(loaded);
    std::vector<State> states{{loaded}};
    std::size_t now = 0;
    QString text = loaded;
    int anchor = 0;
    int caret = 0;
    QString cut;
    int edit = -1;

    // A new state made by an edit; what could be redone is gone. A caret that would stand between
    // a CR and an LF that the edit brought together goes behind them.
    auto edited = [&](const QString& after, int newCaret, bool mayJoin) {
        states.resize(now + 1);
        states[now].forward = -1;
        states.push_back({after, mayJoin, -1, -1, edit});
        ++now;
        text = after;
        anchor = caret = insideCrLf(after, newCaret) ? newCaret + 1 : newCaret;
    };
    auto replaceSelection = [&](const QString& with, bool mayJoin) {
        const int start = std::min(anchor, caret);
        const int end = std::max(anchor, caret);
        edited(text.left(start) + with + text.mid(end), start + with.size(), mayJoin);
    };
    // Undo or Redo lands on a state that existed, one step away: a run of edits that may have
    // joined into one step is passed over whole, and a step once learned is taken again.
    auto stepped = [&](bool back) -> bool {
        const QString shown = area->Text();
        int found = -1;
        const int learned = back ? states[now].back : states[now].forward;
        if (learned >= 0) {
            found = states[learned].text == shown ? learned : -1;
        } else if (back) {
            for (int j = int(now) - 1; j >= 0; --j) {
                if (states[j].text == shown) {
                    found = j;
                    break;
                }
                if (!states[j + 1].mayJoin) break;
            }
        } else {
            for (std::size_t k = now + 1; k < states.size(); ++k) {
                if (states[k].text == shown) {
                    found = int(k);
                    break;
                }
                if (k + 1 < states.size() && !states[k + 1].mayJoin) break;
            }
        }
        if (found < 0) return false;
        if (back) {
            states[now].back = found;
            states[found].forward = int(now);
        } else {
            states[now].forward = found;
            states[found].back = int(now);
        }
        now = std::size_t(found);
        text = shown;
        // Where Undo leaves the caret is Qt's affair; the checks below hold it to a sound place.
        caret = anchor = area->SelStart();
        if (area->SelLength() != 0) area->SetSelStart(caret);
        return true;
    };
    auto where = [&](int step) {
        return QStringLiteral("seed %1 step %2").arg(seed).arg(step).toLatin1();
    };
    auto check = [&](int step) {
        QVERIFY2(area->Text() == text, where(step).constData());
        QCOMPARE(area->textLength(), text.size());
        QVERIFY2(area->encodedText() == text.toLatin1(), where(step).constData());
        // One block a line, or more for a line kept in pieces, or fewer for lines packed.
        QVERIFY2(area->model().lineCount() == linesOf(text), where(step).constData());
        QVERIFY2(doc->blockCount() ==
                     linesOf(text) + area->model().continuedBlocks() - area->model().innerBreaks(),
                 where(step).constData());
        if (area->model().continuedBlocks() > 0) ++checksInPieces;
        if (area->model().innerBreaks() > 0) ++checksPacked;
        const int start = std::min(anchor, caret);
        const int length = std::abs(caret - anchor);
        QVERIFY2(area->SelStart() == start, where(step).constData());
        QVERIFY2(area->SelLength() == length, where(step).constData());
        QVERIFY2(!insideCrLf(text, start) && !insideCrLf(text, start + length),
                 where(step).constData());
        QVERIFY2(area->SelText() == text.mid(start, length), where(step).constData());
        QVERIFY2(doc->isUndoAvailable() == (now > 0), where(step).constData());
        QVERIFY2(doc->isRedoAvailable() == (now + 1 < states.size()), where(step).constData());
    };
    auto key = [&](Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QTest::keyClick(area, k, mods);
    };
    // A place to put the caret: anywhere, or on either side of a line break.
    auto somewhere = [&]() {
        const int p = pick(text.size() + 1);
        if (pick(2) == 0) return p;
        for (int i = p; i < text.size(); ++i)
            if (text[i] == u'\r' || text[i] == u'\n')
                return std::min(i + pick(3), int(text.size()));
        return p;
    };

    for (int step = 0; step < steps; ++step) {
        const bool selected = anchor != caret;
        const int start = std::min(anchor, caret);
        const int end = std::max(anchor, caret);
        // An edit that puts back what it replaces would leave two states alike, between which an
        // undo could not be told.
        auto leftOut = [&](const QString& with) { return text.mid(start, end - start) == with; };
        edit = pick(14);
        switch (edit) {
        case 0:
        case 1: { // a printable character of the code page
            const char16_t c =
                pick(3) == 0 ? char16_t(0xA0 + pick(0x60)) : char16_t(0x20 + pick(0x5F));
            if (leftOut(QString(QChar(c)))) break;
            QTest::sendKeyEvent(QTest::Click, area, Qt::Key_unknown, QString(QChar(c)),
                                Qt::NoModifier);
            replaceSelection(QString(QChar(c)), !selected);
            break;
        }
        case 2: // a character the code page lacks
            if (leftOut(QStringLiteral("?"))) break;
            QTest::sendKeyEvent(QTest::Click, area, Qt::Key_unknown, QStringLiteral("\u0444"),
                                Qt::NoModifier);
            replaceSelection(QStringLiteral("?"), false);
            break;
        case 3:
            if (leftOut(QStringLiteral("\r\n"))) break;
            key(Qt::Key_Return);
            replaceSelection(QStringLiteral("\r\n"), false);
            break;
        case 4: // Backspace
            if (selected) {
                key(Qt::Key_Backspace);
                replaceSelection(QString(), false);
            } else if (caret > 0) {
                key(Qt::Key_Backspace);
                const int n = breakBefore(text, caret);
                const bool isBreak = text[caret - 1] == u'\r' || text[caret - 1] == u'\n';
                edited(text.left(caret - n) + text.mid(caret), caret - n, !isBreak);
            }
            break;
        case 5: // Del
            if (selected) {
                key(Qt::Key_Delete);
                replaceSelection(QString(), false);
            } else if (caret < text.size()) {
                key(Qt::Key_Delete);
                const int n = breakBehind(text, caret);
                const bool isBreak = text[caret] == u'\r' || text[caret] == u'\n';
                // The Edit menu's Delete makes a step of its own.
                edited(text.left(caret) + text.mid(caret + n), caret, !isBreak && !inFrame);
            }
            break;
        case 6: { // the caret put somewhere, or moved by the arrow keys
            const int how = pick(4);
            if (how == 0) {
                area->SetSelStart(somewhere());
                caret = area->SelStart();
                QVERIFY2(!insideCrLf(text, caret), where(step).constData());
            } else if (how == 1 && !selected) {
                key(Qt::Key_Left);
                if (caret > 0) caret -= breakBefore(text, caret);
            } else if (how == 2 && !selected) {
                key(Qt::Key_Right);
                if (caret < text.size()) caret += breakBehind(text, caret);
            } else {
                const bool home = pick(2) == 0;
                key(home ? Qt::Key_Home : Qt::Key_End, Qt::ControlModifier);
                caret = home ? 0 : text.size();
            }
            anchor = caret;
            break;
        }
        case 7: { // a selection, set or stretched with Shift and an arrow
            if (pick(2) == 0) {
                const int from = somewhere();
                const int length = pick(6);
                area->SetSelStart(from);
                area->SetSelLength(length);
                anchor = insideCrLf(text, from) ? from - 1 : std::min(from, int(text.size()));
                caret = std::min(anchor + length, int(text.size()));
                if (insideCrLf(text, caret)) ++caret;
            } else if (pick(2) == 0) {
                key(Qt::Key_Right, Qt::ShiftModifier);
                if (caret < text.size()) caret += breakBehind(text, caret);
            } else {
                key(Qt::Key_Left, Qt::ShiftModifier);
                if (caret > 0) caret -= breakBefore(text, caret);
            }
            break;
        }
        case 8: // cut
            if (selected) {
                key(Qt::Key_X, Qt::ControlModifier);
                cut = text.mid(start, std::abs(caret - anchor));
                QVERIFY2(QGuiApplication::clipboard()->text() == cut, where(step).constData());
                replaceSelection(QString(), false);
            }
            break;
        case 9: { // paste what was cut, or a text with breaks of every kind
            const Piece piece = !cut.isEmpty() && pick(3) == 0 ? Piece{cut, cut}
                                                               : kPieces[pick(std::size(kPieces))];
            if (leftOut(piece.held)) break;
            QGuiApplication::clipboard()->setText(piece.in);
            key(Qt::Key_V, Qt::ControlModifier);
            replaceSelection(piece.held, false);
            break;
        }
        case 10: { // the program's own replacement of the selection
            const Piece& piece = kPieces[pick(std::size(kPieces))];
            if (pick(4) == 0 && selected) {
                area->SetSelText(QString());
                replaceSelection(QString(), false);
            } else {
                if (leftOut(piece.held)) break;
                area->SetSelText(piece.in);
                replaceSelection(piece.held, false);
            }
            break;
        }
        case 11:
        case 12: // Undo
            key(Qt::Key_Z, Qt::ControlModifier);
            if (now == 0) {
                QVERIFY2(area->Text() == text, where(step).constData());
                if (selected) area->SetSelStart(start); // Qt may drop the selection
                anchor = caret = area->SelStart();
            } else {
                QVERIFY2(stepped(true), where(step).constData());
            }
            break;
        default: // Redo, by either key
            if (pick(2) == 0)
                key(Qt::Key_Y, Qt::ControlModifier);
            else
                key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
            if (now + 1 == states.size()) {
                QVERIFY2(area->Text() == text, where(step).constData());
                if (selected) area->SetSelStart(start);
                anchor = caret = area->SelStart();
            } else {
                QVERIFY2(stepped(false), where(step).constData());
            }
            break;
        }
        check(step);
        if (QTest::currentTestFailed()) return;
        if (step % 16 == 0)
            for (int p = 0; p <= text.size(); ++p)
                QVERIFY2(area->charAt(p) == (p < text.size() ? text[p] : QChar()),
                         where(step).constData());
    }

    // Undo to the end of what it holds brings back the loaded text, Redo the last one.
    for (int i = 0; doc->isUndoAvailable(); ++i) {
        QVERIFY2(i <= int(states.size()), where(steps).constData());
        key(Qt::Key_Z, Qt::ControlModifier);
        QVERIFY2(stepped(true), where(steps + i).constData());
        check(steps + i);
        if (QTest::currentTestFailed()) return;
    }
    QVERIFY2(area->Text() == loaded && now == 0, where(steps).constData());
    for (int i = 0; doc->isRedoAvailable(); ++i) {
        QVERIFY2(i <= int(states.size()), where(steps).constData());
        key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY2(stepped(false), where(steps + i).constData());
        check(steps + i);
        if (QTest::currentTestFailed()) return;
    }
    QVERIFY2(area->Text() == states.back().text, where(steps).constData());
    QCOMPARE(area->encodedText(), states.back().text.toLatin1());
}

QTEST_MAIN(tst_editsession)
#include "tst_editsession.moc"
