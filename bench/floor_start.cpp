// The floor for the editor's start: a bare main window with an MDI area and one plain text edit
// in a child window, of the editor's sizes, ending as soon as the text edit has painted once.
// With LUDWEN_FLOOR_DRESSED set, the same window also shows what the editor's first paint shows
// and Qt itself pays for: the child's caption, the menu bar's five titles, the always-shown
// scroll bar and the window icon of six sizes, read from the pictures in LUDWEN_FLOOR_PICTURES.

#include "StartupProbe.h"

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPixmap>
#include <QPlainTextEdit>

namespace {

QIcon iconFrom(const QString& folder) {
    QIcon icon;
    QImageReader ico(folder + QStringLiteral("/ludwen.ico"));
    for (int i = 0; i < ico.imageCount() && ico.jumpToImage(i); ++i)
        icon.addPixmap(QPixmap::fromImage(ico.read()));
    for (int size : {48, 64, 128, 256})
        icon.addPixmap(
            QPixmap::fromImage(QImage(folder + QStringLiteral("/ludwen-%1.png").arg(size))));
    return icon;
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    const bool dressed = qEnvironmentVariableIsSet("LUDWEN_FLOOR_DRESSED");
    QMainWindow frame;
    frame.move(68, 117);
    frame.resize(484, 351);
    if (dressed) {
        frame.setWindowIcon(iconFrom(qEnvironmentVariable("LUDWEN_FLOOR_PICTURES")));
        for (const char* title : {"&File", "&Edit", "&Search", "&Options", "&Window"})
            frame.menuBar()->addMenu(QString::fromLatin1(title));
    }
    auto* area = new QMdiArea(&frame);
    frame.setCentralWidget(area);
    frame.show();
    auto* child = new QMdiSubWindow;
    auto* edit = new QPlainTextEdit(child);
    if (dressed) {
        child->setWindowTitle(QStringLiteral("Untitled"));
        edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    }
    child->setWidget(edit);
    child->resize(410, 266);
    // The same watch as the editor's, so that both end at the same moment.
    endAfterFirstPaint(edit->viewport());
    area->addSubWindow(child);
    child->show();
    return app.exec();
}
