#include "view/InfoDialogs.h"

#include "view/frmAbout.h"
#include "view/frmUnderConstruction.h"

#include <QPointer>

namespace {

QPointer<frmAbout> g_about;
QPointer<frmUnderConstruction> g_notice;

template <typename Window> void showOnce(QPointer<Window>& window, QWidget* frame) {
    // Owned by the frame, so it goes with it, yet a window of its own.
    if (!window) window = new Window(frame);
    window->show();
    window->raise();
    window->activateWindow();
}

} // namespace

void showAbout(QWidget* frame) {
    showOnce(g_about, frame);
}
void showUnderConstruction(QWidget* frame) {
    showOnce(g_notice, frame);
}

frmAbout* aboutDialog() {
    return g_about;
}
frmUnderConstruction* underConstructionNotice() {
    return g_notice;
}
