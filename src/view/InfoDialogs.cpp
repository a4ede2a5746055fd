#include "view/InfoDialogs.h"

#include "shell/frmMDI.h"
#include "view/frmAbout.h"
#include "view/frmUnderConstruction.h"

#include <QPointer>

namespace {

QPointer<frmAbout> g_about;
QPointer<frmUnderConstruction> g_notice;

template <typename Window> void ShowOnce(QPointer<Window>& window) {
    // Owned by the frame, so it goes with it, yet a window of its own.
    if (!window) window = new Window(MDIFrame());
    window->show();
    window->raise();
    window->activateWindow();
}

} // namespace

void ShowAbout() {
    ShowOnce(g_about);
}
void ShowUnderConstruction() {
    ShowOnce(g_notice);
}

frmAbout* AboutDialog() {
    return g_about;
}
frmUnderConstruction* UnderConstructionNotice() {
    return g_notice;
}
