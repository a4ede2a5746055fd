// The documents that once froze the editor, each against the same work in a bare QPlainTextEdit
// holding as many lines: 10 MB of one-letter lines with CR LF breaks, the same with the break's
// kind changing every line, and one long line. These take seconds a run, so they run few times.

#include "BenchText.h"
#include "BenchWindows.h"
#include "Cases.h"
#include "Harness.h"

#include "Floors.h"

#include "edit/Search.h"
#include "files/SaveFile.h"
#include "shell/frmNotePad.h"
#include "text/CodePage.h"
#include "text/TextArea.h"

#include <QApplication>
#include <QClipboard>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QRandomGenerator>
#include <QTest>

namespace {

constexpr qsizetype kStallSize = 10'000'000;

void openStall(Editor& editor, FloorFrame& floor, const QString& name, const QString& path,
               const QString& floorText, int runs) {
    if (!wanted(name)) return;
    Plan plan;
    plan.warmup = 0;
    plan.runs = runs;
    // The floor is the lean route of every open row, which Qt makes slow here (a block a line).
    compare(
        name, QStringLiteral("at most 1.2 (the floor: a block a line)"), 1.2, plan,
        [&] {
            frmNotePad* window = nullptr;
            const double ns = timeNs([&] { window = editor.open(path); });
            editor.closeDocument(window);
            return ns;
        },
        [&] { return floorOpenNs(floor, floorText); });
}

// Select All and Copy pressed as keys, until the event loop is idle again.
double selectAllAndCopy(QWidget* text) {
    return timeNs([&] {
        QTest::keyClick(text, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(text, Qt::Key_C, Qt::ControlModifier);
        QCoreApplication::processEvents();
    });
}

void copyStall(Editor& editor, FloorFrame& floor, const QString& path, const QString& floorText) {
    const QString name = QStringLiteral("Select All and Copy, 10 MB of mixed breaks");
    if (!wanted(name)) return;
    frmNotePad* document = editor.open(path);
    QPlainTextEdit* bare = nullptr;
    QMdiSubWindow* child = floor.addEdit(floorText, &bare);
    waitPainted(bare);
    // The bare text edit's copy alone takes most of a minute here: one run a side.
    Plan plan;
    plan.warmup = 0;
    plan.runs = 1;
    plan.beforeOurs = [&] { activateTopLevel(editor.frame.get()); };
    plan.beforeFloor = [&] { activateTopLevel(&floor.window); };
    compare(
        name, QStringLiteral("at most 2"), 2, plan,
        [&] { return selectAllAndCopy(document->Text1); }, [&] { return selectAllAndCopy(bare); });
    // Whichever side copied last, the clipboard holds the whole text.
    const qsizetype copied = QGuiApplication::clipboard()->text().size();
    if (copied != floorText.size() && copied != document->Text1->textLength())
        std::fprintf(stderr, "warning: the keys did not copy the whole text\n");
    editor.closeDocument(document);
    child->close();
    settle();
}

// A letter, Undo, Enter and Backspace pressed in the middle of the line, each until the event
// loop is idle again; the four leave the text as it was.
void keysInLine(Editor& editor, FloorFrame& floor, const QString& label, qsizetype size, int runs) {
    const QStringList keys = {QStringLiteral("a letter"), QStringLiteral("Undo (Ctrl+Z)"),
                              QStringLiteral("Enter"), QStringLiteral("Backspace")};
    std::vector<QString> names;
    bool any = false;
    for (const QString& key : keys) {
        names.push_back(QStringLiteral("%1 typed in %2").arg(key, label));
        any = any || wanted(names.back());
    }
    if (!any) return;
    const QByteArray bytes = makeOneLine(size, 5);
    const QString path = editor.path(QStringLiteral("one-line.txt"));
    writeFile(path, bytes);
    frmNotePad* document = editor.open(path);
    TextArea* text = document->Text1;
    text->SetSelStart(text->textLength() / 2);
    QPlainTextEdit* bare = nullptr;
    QMdiSubWindow* child = floor.addEdit(QString::fromLatin1(bytes), &bare);
    waitPainted(bare);
    QTextCursor c = bare->textCursor();
    c.setPosition(bare->document()->characterCount() / 2);
    bare->setTextCursor(c);
    const auto steps = [](QWidget* w) {
        const auto press = [w](Qt::Key key, Qt::KeyboardModifiers modifiers) {
            return [w, key, modifiers] {
                return timeNs([&] {
                    QTest::keyClick(w, key, modifiers);
                    QCoreApplication::processEvents();
                });
            };
        };
        return std::vector<Sample>{
            press(Qt::Key_A, Qt::NoModifier), press(Qt::Key_Z, Qt::ControlModifier),
            press(Qt::Key_Return, Qt::NoModifier), press(Qt::Key_Backspace, Qt::NoModifier)};
    };
    Plan plan;
    plan.warmup = runs > 3 ? 1 : 0;
    plan.runs = runs;
    plan.beforeOurs = [&] { activateTopLevel(editor.frame.get()); };
    plan.beforeFloor = [&] { activateTopLevel(&floor.window); };
    compareSteps(names, QStringLiteral("at most 2"), 2, plan, steps(text), steps(bare));
    if (text->Text() != decodeBytes(bytes))
        std::fprintf(stderr, "warning: the keys left the long line changed\n");
    editor.closeDocument(document);
    child->close();
    settle();
}

// Ctrl+V of 10 MB into an empty document, then Ctrl+Z, each until the event loop is idle again;
// both sides paste the same clipboard text, and Undo leaves each document empty for the next run.
void pasteStall(Editor& editor, FloorFrame& floor) {
    const std::vector<QString> names = {
        QStringLiteral("Paste (Ctrl+V) of 10 MB with CR LF breaks into an empty document"),
        QStringLiteral("Undo (Ctrl+Z) of that paste")};
    if (!wanted(names[0]) && !wanted(names[1])) return;
    const QString text = decodeBytes(makeDocumentBytes(kStallSize, Breaks::CrLf, 11));
    QGuiApplication::clipboard()->setText(text);
    const QString path = editor.path(QStringLiteral("empty.txt"));
    writeFile(path, QByteArray());
    frmNotePad* document = editor.open(path);
    QPlainTextEdit* bare = nullptr;
    QMdiSubWindow* child = floor.addEdit(QString(), &bare);
    waitPainted(bare);
    const auto steps = [](QWidget* w) {
        const auto press = [w](Qt::Key key) {
            return [w, key] {
                return timeNs([&] {
                    QTest::keyClick(w, key, Qt::ControlModifier);
                    QCoreApplication::processEvents();
                });
            };
        };
        return std::vector<Sample>{press(Qt::Key_V), press(Qt::Key_Z)};
    };
    Plan plan;
    plan.warmup = 1;
    plan.runs = 5;
    plan.beforeOurs = [&] { activateTopLevel(editor.frame.get()); };
    plan.beforeFloor = [&] { activateTopLevel(&floor.window); };
    compareSteps(names, QStringLiteral("at most 2"), 2, plan, steps(document->Text1), steps(bare));
    if (document->Text1->textLength() != 0 || !bare->document()->isEmpty())
        std::fprintf(stderr, "warning: Undo did not take the paste back\n");
    QTest::keyClick(document->Text1, Qt::Key_V, Qt::ControlModifier);
    if (document->Text1->Text() != text) std::fprintf(stderr, "warning: the pasted text differs\n");
    editor.closeDocument(document);
    child->close();
    settle();
}

// The first search in a document just opened reads the whole text out of Qt's; the floor reads
// it out of a bare text edit just filled, as toPlainText, and searches that.
void firstSearchAfterOpen(Editor& editor, FloorFrame& floor) {
    const QString name =
        QStringLiteral("SearchNext finding nothing in 10 MB, down, case matched, first search "
                       "after the file opened");
    if (!wanted(name)) return;
    const QByteArray bytes = makeDocumentBytes(kStallSize, Breaks::CrLf, 11);
    const QString path = editor.path(QStringLiteral("first-search.txt"));
    writeFile(path, bytes);
    const QString text = sameLinesForQt(bytes);
    const QString absent = QString::fromLatin1(kAbsentWord);
    volatile qsizetype sink = 0;
    Plan plan;
    plan.warmup = 1;
    plan.runs = 7;
    compareFloors(name, QStringLiteral("shown"), 0, plan,
                  [&] {
                      frmNotePad* window = editor.open(path);
                      window->Text1->SetSelStart(0);
                      SearchText = absent;
                      MatchCase = 1;
                      SearchDirection = 1;
                      FreshSearch = true;
                      const double ns = timeNs([&] { SearchNext(window->Text1); });
                      editor.closeDocument(window);
                      return ns;
                  },
                  {{QStringLiteral("toPlainText and QString::indexOf"), [&] {
                        QPlainTextEdit* bare = nullptr;
                        QMdiSubWindow* child = floor.addEdit(text, &bare);
                        waitPainted(bare);
                        const double ns = timeNs(
                            [&] { sink = sink + bare->document()->toPlainText().indexOf(absent); });
                        child->close();
                        settle();
                        return ns;
                    }}});
}

// One line with no break point in it, letters and digits in turn (a base64 blob, a minified
// script), or the same with every eighth character a space.
QByteArray unbrokenLine(qsizetype size, bool spaces) {
    static const char kRun[] = "Qm9vayBvZiBMb25nIExpbmVz0123456789";
    QByteArray out(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        out[i] = spaces && i % 8 == 7 ? ' ' : kRun[i % (sizeof kRun - 1)];
    return out;
}

// A letter typed in the middle of the open document and taken back with Backspace (untimed),
// until the event loop is idle again.
double letterTyped(TextArea* text) {
    const double ns = timeNs([&] {
        QTest::keyClick(text, Qt::Key_A);
        QCoreApplication::processEvents();
    });
    QTest::keyClick(text, Qt::Key_Backspace);
    QCoreApplication::processEvents();
    return ns;
}

frmNotePad* openWithCaretInMiddle(Editor& editor, const QString& path) {
    frmNotePad* window = editor.open(path);
    window->Text1->SetSelStart(window->Text1->textLength() / 2);
    return window;
}

// A key in a line with no break point against the same in a line with spaces, both held by the
// editor: Qt wraps a run with no break point in a time that grows with the square of its length.
void unbrokenKey(Editor& editor) {
    const QString name = QStringLiteral(
        "a letter typed in one line of 65,000 letters and digits, against the line with spaces");
    if (!wanted(name)) return;
    const QString bare = editor.path(QStringLiteral("unbroken.txt"));
    const QString spaced = editor.path(QStringLiteral("spaced.txt"));
    writeFile(bare, unbrokenLine(65'000, false));
    writeFile(spaced, unbrokenLine(65'000, true));
    frmNotePad* ours = openWithCaretInMiddle(editor, bare);
    frmNotePad* floor = openWithCaretInMiddle(editor, spaced);
    Plan plan;
    plan.warmup = 2;
    plan.runs = 21;
    plan.beforeOurs = [&] { editor.frame->activateDocument(ours); };
    plan.beforeFloor = [&] { editor.frame->activateDocument(floor); };
    compare(
        name, QStringLiteral("at most 2"), 2, plan, [&] { return letterTyped(ours->Text1); },
        [&] { return letterTyped(floor->Text1); });
    editor.closeDocument(ours);
    editor.closeDocument(floor);
}

// One long line of 10 MB, with spaces or without, and 60 MB of NUL bytes: the open through the
// recent-file item, a key, a search finding nothing and a save, each against the same in a
// document of as many bytes in lines of words with CR LF breaks, held by the editor.
void longLineDocument(Editor& editor, const QString& label, const QByteArray& bytes) {
    const QStringList names = {QStringLiteral("open of %1").arg(label),
                               QStringLiteral("a letter typed in %1").arg(label),
                               QStringLiteral("search finding nothing in %1").arg(label),
                               QStringLiteral("save of %1").arg(label)};
    if (!anyWanted(names)) return;
    const QString path = editor.path(QStringLiteral("long-line.txt"));
    const QString linesPath = editor.path(QStringLiteral("lines.txt"));
    writeFile(path, bytes);
    const QByteArray lines = makeDocumentBytes(bytes.size(), Breaks::CrLf, 11);
    writeFile(linesPath, lines);
    Plan plan;
    plan.warmup = 1;
    plan.runs = 5;
    const auto opening = [&](const QString& file) {
        return [&editor, file] {
            frmNotePad* window = nullptr;
            const double ns = timeNs([&] { window = editor.open(file); });
            editor.closeDocument(window);
            return ns;
        };
    };
    if (wanted(names[0]))
        compare(names[0], QStringLiteral("under 1 s"), 0, plan, opening(path), opening(linesPath));
    frmNotePad* ours = openWithCaretInMiddle(editor, path);
    frmNotePad* floor = openWithCaretInMiddle(editor, linesPath);
    plan.beforeOurs = [&] { editor.frame->activateDocument(ours); };
    plan.beforeFloor = [&] { editor.frame->activateDocument(floor); };
    Plan keys = plan;
    keys.runs = 21;
    if (wanted(names[1]))
        compare(
            names[1], QStringLiteral("under 50 ms"), 0, keys,
            [&] { return letterTyped(ours->Text1); }, [&] { return letterTyped(floor->Text1); });
    const auto searching = [](TextArea* area) {
        return [area] {
            area->SetSelStart(0);
            SearchText = QString::fromLatin1(kAbsentWord);
            MatchCase = 0;
            SearchDirection = 1;
            FreshSearch = true;
            return timeNs([&] { SearchNext(area); });
        };
    };
    if (wanted(names[2]))
        compare(names[2], QStringLiteral("under 1 s"), 0, plan, searching(ours->Text1),
                searching(floor->Text1));
    const QString saved = editor.path(QStringLiteral("saved.txt"));
    const auto saving = [&saved](frmNotePad* window) {
        return [window, &saved] {
            typeAndTakeBack(window->Text1);
            return timeNs([&] { WriteDocument(window, saved); });
        };
    };
    if (wanted(names[3])) {
        compare(names[3], QStringLiteral("under 1 s"), 0, plan, saving(ours), saving(floor));
        WriteDocument(ours, saved);
        if (readFile(saved) != bytes + "\r\n")
            std::fprintf(stderr, "warning: the saved long line is not the file\n");
    }
    editor.closeDocument(ours);
    editor.closeDocument(floor);
}

// The slowest of many keys in a document at the read bound, against a bare text edit holding the
// same lines.
void keysAtTheBound(Editor& editor, FloorFrame& floor) {
    const QString name = QStringLiteral("a letter typed in 64 MiB of lines, the slowest of 40");
    if (!wanted(name)) return;
    const QByteArray bytes = makeDocumentBytes(64 * 1024 * 1024 - 2, Breaks::CrLf, 11);
    const QString path = editor.path(QStringLiteral("bound.txt"));
    writeFile(path, bytes);
    frmNotePad* ours = editor.open(path);
    QPlainTextEdit* bare = nullptr;
    QMdiSubWindow* child = floor.addEdit(sameLinesForQt(bytes), &bare);
    waitPainted(bare);
    QRandomGenerator rng(5);
    Plan plan;
    plan.warmup = 0;
    plan.runs = 40;
    plan.beforeOurs = [&] { activateTopLevel(editor.frame.get()); };
    plan.beforeFloor = [&] { activateTopLevel(&floor.window); };
    // Each key somewhere else in the text, as a user moves about in it.
    compare(
        name, QStringLiteral("slowest under 50 ms"), 0, plan,
        [&] {
            ours->Text1->SetSelStart(int(rng.bounded(ours->Text1->textLength())));
            return letterTyped(ours->Text1);
        },
        [&] {
            QTextCursor c = bare->textCursor();
            c.setPosition(int(rng.bounded(bare->document()->characterCount() - 1)));
            bare->setTextCursor(c);
            const double ns = timeNs([&] {
                QTest::keyClick(bare, Qt::Key_A);
                QCoreApplication::processEvents();
            });
            QTest::keyClick(bare, Qt::Key_Backspace);
            QCoreApplication::processEvents();
            return ns;
        });
    editor.closeDocument(ours);
    child->close();
    settle();
}

// How the open of one-letter lines grows: 10 MB of them against ten opens of 1 MB, one after
// another, each closed again.
void openGrowth(Editor& editor) {
    const QString name =
        QStringLiteral("open 10 MB of one-letter lines, CR LF, against ten opens of 1 MB of them");
    if (!wanted(name)) return;
    const QString large = editor.path(QStringLiteral("letters-10.txt"));
    const QString small = editor.path(QStringLiteral("letters-1.txt"));
    writeFile(large, makeShortLines(kStallSize, Breaks::CrLf));
    writeFile(small, makeShortLines(kStallSize / 10, Breaks::CrLf));
    Plan plan;
    plan.warmup = 0;
    plan.runs = 3;
    const auto openOnce = [&editor](const QString& path) {
        frmNotePad* window = nullptr;
        const double ns = timeNs([&] { window = editor.open(path); });
        editor.closeDocument(window);
        return ns;
    };
    compare(
        name, QStringLiteral("at most 1.1"), 1.1, plan, [&] { return openOnce(large); },
        [&] {
            double ns = 0;
            for (int i = 0; i < 10; ++i)
                ns += openOnce(small);
            return ns;
        });
}

} // namespace

void stallCases(Editor& editor, FloorFrame& floor) {
    setSection(QStringLiteral("Documents that once froze the editor"));
    const QString crlfName = QStringLiteral("open 10 MB of one-letter lines, CR LF");
    const QString mixedName =
        QStringLiteral("open 10 MB of one-letter lines, the break's kind changing every line");
    const QString copyName = QStringLiteral("Select All and Copy, 10 MB of mixed breaks");
    if (wanted(crlfName)) {
        const QByteArray bytes = makeShortLines(kStallSize, Breaks::CrLf);
        const QString path = editor.path(QStringLiteral("short-crlf.txt"));
        writeFile(path, bytes);
        openStall(editor, floor, crlfName, path, sameLinesForQt(bytes), 3);
    }
    if (wanted(mixedName) || wanted(copyName)) {
        const QByteArray bytes = makeShortLines(kStallSize, Breaks::Mixed);
        const QString path = editor.path(QStringLiteral("short-mixed.txt"));
        writeFile(path, bytes);
        const QString floorText = sameLinesForQt(bytes);
        openStall(editor, floor, mixedName, path, floorText, 2);
        copyStall(editor, floor, path, floorText);
    }
    pasteStall(editor, floor);
    firstSearchAfterOpen(editor, floor);
    keysInLine(editor, floor, QStringLiteral("one line of 10 MB"), kStallSize, 3);
    keysInLine(editor, floor, QStringLiteral("one line of 64,000 characters"), 64'000, 7);
    openGrowth(editor);

    setSection(QStringLiteral("Long lines"));
    unbrokenKey(editor);
    if (anyWanted({QStringLiteral("10 MB line"), QStringLiteral("60 MB of NUL")})) {
        longLineDocument(editor, QStringLiteral("one 10 MB line with no break point"),
                         unbrokenLine(kStallSize, false));
        longLineDocument(editor, QStringLiteral("one 10 MB line with spaces"),
                         unbrokenLine(kStallSize, true));
        longLineDocument(editor, QStringLiteral("60 MB of NUL bytes"),
                         QByteArray(60'000'000, '\0'));
    }
    keysAtTheBound(editor, floor);
}
