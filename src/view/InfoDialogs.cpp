#include "view/InfoDialogs.h"

#include "view/frmAbout.h"
#include "view/frmUnderConstruction.h"

#include <QPointer>

namespace {

QPointer<frmAbout> g_about;
QPointer<frmUnderConstruction> g_notice;

template <typename Window> void ShowOnce(QPointer<Window>& window, QWidget* frame) {
    // Owned by the frame, so it goes with it, yet a window of its own.
    if (!window) window = new Window(frame);
    window->show();
    window->raise();
    window->activateWindow();
}

} // namespace

void ShowAbout(QWidget* frame) {
    ShowOnce(g_about, frame);
}
void ShowUnderConstruction(QWidget* frame) {
    ShowOnce(g_notice, frame);
}

frmAbout* AboutDialog() {
    return g_about;
}
frmUnderConstruction* UnderConstructionNotice() {
    return g_notice;
}
