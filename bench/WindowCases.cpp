// Activating one window among many, and the Window menu's Tile and Cascade of 200.

#include "BenchWindows.h"
#include "Cases.h"
#include "Harness.h"

#include "shell/DocumentBar.h"
#include "shell/frmMDI.h"
#include "shell/frmNotePad.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace {

// The event loop until what the command posted has been handled, the X server's answers to it
// (exposures of the windows moved) included.
void untilIdle() {
    QCoreApplication::processEvents();
    QGuiApplication::sync();
    QCoreApplication::processEvents();
}

void fill(Editor& editor, FloorFrame& floor, int count) {
    while (editor.frame->documentWindows().size() < count)
        CreateBlankDocument();
    while (floor.area->subWindowList().size() < count)
        floor.addEdit(QString());
    settle();
}

// Back to the first count windows on both sides, the newest closed first.
void trim(Editor& editor, FloorFrame& floor, int count) {
    for (QList<frmNotePad*> ours = editor.frame->documentWindows(); ours.size() > count;
         ours.removeLast())
        editor.closeDocument(ours.back());
    for (QList<QMdiSubWindow*> bare = floor.area->subWindowList(); bare.size() > count;
         bare.removeLast())
        bare.back()->close();
    settle();
}

void activation(Editor& editor, FloorFrame& floor, int count) {
    const QString name = QStringLiteral("activating one of %1 open documents").arg(count);
    if (!wanted(name)) return;
    fill(editor, floor, count);
    const QList<frmNotePad*> ours = editor.frame->documentWindows();
    const QList<QMdiSubWindow*> bare = floor.area->subWindowList();
    int nextOurs = 0;
    int nextFloor = 0;
    // Windows spread over the whole list, never the one already active.
    const auto pick = [count](int& next) {
        next = (next + 7) % count;
        return next;
    };
    Plan plan;
    plan.warmup = 10;
    plan.runs = 300;
    plan.block = 50;
    plan.beforeOurs = [&] { activateTopLevel(editor.frame.get()); };
    plan.beforeFloor = [&] { activateTopLevel(&floor.window); };
    compare(
        name, QStringLiteral("at most 1.5"), 1.5, plan,
        [&] {
            frmNotePad* w = ours[pick(nextOurs)];
            return timeNs([&] {
                editor.frame->activateDocument(w);
                QCoreApplication::processEvents();
            });
        },
        [&] {
            QMdiSubWindow* w = bare[pick(nextFloor)];
            return timeNs([&] {
                floor.area->setActiveSubWindow(w);
                QCoreApplication::processEvents();
            });
        });
}

// Tile, then Cascade, as the Window menu runs them, until the event loop has handled what they
// posted (the repaint of every window moved); against QMdiArea's own on as many bare windows.
void arranging(Editor& editor, FloorFrame& floor, int count, int runs) {
    const QString tileName = QStringLiteral("Tile of %1 windows").arg(count);
    const QString cascadeName = QStringLiteral("Cascade of %1 windows").arg(count);
    if (!wanted(tileName) && !wanted(cascadeName)) return;
    fill(editor, floor, count);
    const auto ours = [&](QAction* DocumentMenus::*item) {
        return [&editor, item] {
            return timeNs([&] {
                (editor.frame->documentBar->menus.*item)->trigger();
                untilIdle();
            });
        };
    };
    Plan plan;
    plan.warmup = 0;
    plan.runs = runs;
    plan.beforeOurs = [&] { activateTopLevel(editor.frame.get()); };
    plan.beforeFloor = [&] { activateTopLevel(&floor.window); };
    compareSteps({tileName, cascadeName}, QStringLiteral("at most 2"), 2, plan,
                 {ours(&DocumentMenus::mnuWTile), ours(&DocumentMenus::mnuWCascade)},
                 {[&] {
                      return timeNs([&] {
                          floor.area->tileSubWindows();
                          untilIdle();
                      });
                  },
                  [&] {
                      return timeNs([&] {
                          floor.area->cascadeSubWindows();
                          untilIdle();
                      });
                  }});
}

} // namespace

void windowCases(Editor& editor, FloorFrame& floor) {
    if (!anyWanted({QStringLiteral("activating one of 20 open documents"),
                    QStringLiteral("activating one of 100 open documents"),
                    QStringLiteral("activating one of 200 open documents"),
                    QStringLiteral("activating one of 500 open documents"),
                    QStringLiteral("Tile of 200 windows"),
                    QStringLiteral("Cascade of 200 windows")}))
        return;
    setSection(QStringLiteral("Windows"));
    // Every activation among windows standing where they were made, on both sides, before Tile
    // and Cascade: among windows those had arranged the bare frame's activation took 2 to 4
    // times as long, varying from run to run, and ours hardly longer, so the row measured what
    // the case before it left. Closing the arranged windows does not undo it: among 500 new ones
    // the bare frame's activation still took half as long again.
    for (const int count : {20, 100, 200, 500})
        activation(editor, floor, count);
    if (!wanted(QStringLiteral("Tile of 200 windows")) &&
        !wanted(QStringLiteral("Cascade of 200 windows")))
        return;
    const int open = int(editor.frame->documentWindows().size());
    trim(editor, floor, 200);
    arranging(editor, floor, 200, 2);
    // The cases after these find as many windows open as before.
    fill(editor, floor, open);
}
