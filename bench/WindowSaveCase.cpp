// The save as the user sees it: a key typed in a 10 MB document of the real window, then Ctrl+S
// pressed in its text area, until the file is complete on disk and the window has painted what
// the save changed; against a bare Qt window whose Ctrl+S makes the same durable write of the same
// bytes and sets its caption the same way.

#include "BenchText.h"
#include "BenchWindows.h"
#include "Cases.h"
#include "Floors.h"
#include "Harness.h"

#include "shell/frmNotePad.h"
#include "text/CodePage.h"
#include "text/TextArea.h"

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QTest>
#include <cstdio>

namespace {

// Counts the paints of a widget, to tell what a save repainted.
class PaintCount : public QObject {
  public:
    int paints = 0;

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints;
        return false;
    }
};

// The event loop until what the key posted has been handled and painted, the X server's answers
// included.
void untilIdle() {
    QCoreApplication::processEvents();
    QGuiApplication::sync();
    QCoreApplication::processEvents();
}

// A key typed in the middle of the text and handled, untimed: the document is changed, as when
// a user saves. Then the events of pauseMs handled, as the user's pause before Ctrl+S.
void typeInMiddle(QPlainTextEdit* edit, int pauseMs) {
    QTextCursor c = edit->textCursor();
    c.setPosition(edit->document()->characterCount() / 2);
    edit->setTextCursor(c);
    QTest::keyClick(edit, Qt::Key_A);
    untilIdle();
    QElapsedTimer pause;
    pause.start();
    while (pause.elapsed() < pauseMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

void saveAfterKey(Editor& editor, FloorFrame& floor, const QString& name, int pauseMs) {
    if (!wanted(name)) return;
    const QByteArray bytes = makeDocumentBytes(10'000'000, Breaks::CrLf, 5);
    const QString oursPath = editor.path(QStringLiteral("window-save.txt"));
    const QString floorPath = editor.path(QStringLiteral("window-save-floor.txt"));
    writeFile(oursPath, bytes);
    frmNotePad* document = editor.open(oursPath);
    TextArea* area = document->Text1;

    // The bare window: the same text, Ctrl+S on its subwindow writing the bytes ours last wrote.
    QPlainTextEdit* bare = nullptr;
    QMdiSubWindow* bareWindow = floor.addLeanEdit(decodeBytes(bytes), &bare);
    waitPainted(bare);
    QByteArray floorBytes = bytes + "\r\n";
    const QString floorCaption = bareWindow->windowTitle();
    bool floorWritten = true;
    auto* save = new QAction(bareWindow);
    save->setShortcut(QKeySequence(Qt::ControlModifier | Qt::Key_S));
    save->setShortcutContext(Qt::WindowShortcut);
    bareWindow->addAction(save);
    QObject::connect(save, &QAction::triggered, [&] {
        floorWritten = writeDurably(floorPath, floorBytes) && floorWritten;
        bareWindow->setWindowTitle(floorCaption);
    });

    PaintCount oursPaints;
    Plan plan;
    plan.warmup = 2;
    plan.runs = 15;
    plan.beforeOurs = [&] {
        activateTopLevel(editor.frame.get());
        editor.frame->activateDocument(document);
        area->setFocus();
    };
    plan.beforeFloor = [&] {
        activateTopLevel(&floor.window);
        floor.area->setActiveSubWindow(bareWindow);
        bare->setFocus();
    };
    int oursRuns = 0;
    compare(
        name, QStringLiteral("at most 1.5"), 1.5, plan,
        [&] {
            plan.beforeOurs();
            typeInMiddle(area, pauseMs);
            ++oursRuns;
            document->installEventFilter(&oursPaints);
            const double ns = timeNs([&] {
                QTest::keyClick(area, Qt::Key_S, Qt::ControlModifier);
                untilIdle();
            });
            document->removeEventFilter(&oursPaints);
            return ns;
        },
        [&] {
            plan.beforeFloor();
            typeInMiddle(bare, pauseMs);
            // Untimed: the bytes ours wrote last, so both write as many.
            floorBytes = readFile(oursPath);
            return timeNs([&] {
                QTest::keyClick(bare, Qt::Key_S, Qt::ControlModifier);
                untilIdle();
            });
        });
    std::fprintf(stderr, "  our window painted %d times in %d saves\n", oursPaints.paints,
                 oursRuns);
    if (readFile(oursPath) != area->encodedText() + "\r\n")
        std::fprintf(stderr, "warning: the saved file is not the document\n");
    if (!floorWritten || readFile(floorPath) != floorBytes)
        std::fprintf(stderr, "warning: the floor's file is not what it wrote\n");
    bareWindow->close();
    editor.closeDocument(document);
}

} // namespace

void windowSaveCase(Editor& editor, FloorFrame& floor) {
    saveAfterKey(
        editor, floor,
        QStringLiteral("save by Ctrl+S of 10 MB right after a key, in the window, to the file on "
                       "disk"),
        0);
    // Past the journal's tick: the document's journal has written the whole text and synced it,
    // and the save removes it.
    saveAfterKey(editor, floor,
                 QStringLiteral("save by Ctrl+S of 10 MB a second and a half after a key, journal "
                                "written, in the window, to the file on disk"),
                 1500);
}
