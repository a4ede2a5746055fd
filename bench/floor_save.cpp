// The floor for the editor's save as the user sees it: a bare main window of the editor's sizes
// with one plain text edit in a child window, holding the file named on the command line (put
// in the leanest way: undo off, one insert), whose Ctrl+S writes bytes of the file's size
// durably (QSaveFile, fsync, rename, folder fsync) and sets the child's caption again.

#include "Floors.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <cstdio>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    if (argc < 2) return 2;
    const QString path = QFile::decodeName(argv[1]);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return 1;
    // What a save writes: as many bytes as the file holds, made once, as the editor's byte
    // mirror is kept between saves.
    const QByteArray bytes = file.readAll();
    QMainWindow frame;
    frame.move(68, 117);
    frame.resize(484, 351);
    auto* area = new QMdiArea(&frame);
    frame.setCentralWidget(area);
    auto* child = new QMdiSubWindow;
    auto* edit = new QPlainTextEdit(child);
    edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    edit->document()->setUndoRedoEnabled(false);
    QTextCursor(edit->document()).insertText(QString::fromLatin1(bytes));
    child->setWidget(edit);
    const QString caption = path.toUpper();
    child->setWindowTitle(caption);
    child->resize(410, 266);
    area->addSubWindow(child);
    auto* save = new QAction(&frame);
    save->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    QObject::connect(save, &QAction::triggered, [&] {
        if (!writeDurably(path, bytes)) std::fprintf(stderr, "floor_save: the save failed\n");
        child->setWindowTitle(QString());
        child->setWindowTitle(caption);
    });
    frame.addAction(save);
    frame.show();
    child->show();
    edit->setFocus();
    return app.exec();
}
