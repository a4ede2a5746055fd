// The floor for the editor's start: a bare main window with an MDI area and one plain text edit
// in a child window, of the editor's sizes, ending as soon as the text edit has painted once.

#include "platform/StartupProbe.h"

#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QMainWindow frame;
    frame.move(68, 117);
    frame.resize(484, 351);
    auto* area = new QMdiArea(&frame);
    frame.setCentralWidget(area);
    frame.show();
    auto* child = new QMdiSubWindow;
    auto* edit = new QPlainTextEdit(child);
    child->setWidget(edit);
    child->resize(410, 266);
    // The same watch as the editor's, so that both end at the same moment.
    endAfterFirstPaintIfAsked(edit->viewport());
    area->addSubWindow(child);
    child->show();
    return app.exec();
}
