// Linked with the editor's own main() into ludwen_startup_probe, which the start-up row times:
// the editor starts exactly as installed, and ends once the first document's text area has
// painted. The installed program has none of this.

#include "StartupProbe.h"

#include "text/TextArea.h"

#include <QCoreApplication>
#include <QEvent>

namespace {

// Waits, from the moment the application exists, for the first text area to be polished: its
// viewport then gets the same watch as the floor's text edit, before anything is painted.
class TextAreaWatch : public QObject {
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Polish) {
            if (auto* area = qobject_cast<TextArea*>(watched)) {
                QCoreApplication::instance()->removeEventFilter(this);
                endAfterFirstPaint(area->viewport());
            }
        }
        return false;
    }
};

void watchForTheFirstTextArea() {
    QCoreApplication::instance()->installEventFilter(
        new TextAreaWatch(QCoreApplication::instance()));
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(watchForTheFirstTextArea)
