/*
 * Ends the process from a zero timer queued when an event filter sees the widget's first paint.
 */
#include "StartupProbe.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>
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
            // Once this paint and its flush to the screen are done.
            QTimer::singleShot(0, [] {
                // _Exit skips destructors and atexit handlers and need not flush streams, so
                // buffered output is written here.
                std::fflush(nullptr);
                std::_Exit(0);
            });
        }
        // The filter runs before delivery; false lets the paint reach the widget.
        return false;
    }
};

} // namespace

void endAfterFirstPaint(QWidget* widget) {
    if (widget) widget->installEventFilter(new FirstPaintWatch(widget));
}
