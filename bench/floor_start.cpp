// The floor for the editor's start: a bare main window with an MDI area and one plain text edit
// in a child window, of the editor's sizes, ending as soon as the text edit has painted once.

#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

namespace {

class FirstPaintWatch : public QObject {
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            QTimer::singleShot(0, [] {
                std::fflush(nullptr);
                std::_Exit(0);
            });
        }
        return false;
    }
};

} // namespace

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
    edit->viewport()->installEventFilter(new FirstPaintWatch(edit));
    area->addSubWindow(child);
    child->show();
    return app.exec();
}
