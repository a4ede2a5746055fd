#include "shell/frmMDI.h"

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace {

bool g_starting = true;

// Until the window system is reached, Qt's own complaints about it become one plain line.
void StartupMessages(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtFatalMsg && g_starting) {
        std::fprintf(stderr, "ludwen: cannot open a window: no usable display was found.\n");
        _exit(1);
    }
    if (g_starting && QString::fromUtf8(message.toUtf8()).contains(QLatin1String("display")))
        return;
    std::fprintf(stderr, "%s\n", qPrintable(message));
}

bool HasDisplay() {
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (!platform.isEmpty() && !platform.startsWith("xcb") && !platform.startsWith("wayland"))
        return true; // offscreen, vnc and the like need no display
    return !qgetenv("DISPLAY").isEmpty() || !qgetenv("WAYLAND_DISPLAY").isEmpty();
}

} // namespace

int main(int argc, char* argv[]) {
    if (!HasDisplay()) {
        std::fprintf(stderr, "ludwen: cannot open a window: no display (DISPLAY is not set).\n");
        return 1;
    }
    qInstallMessageHandler(StartupMessages);
    QApplication app(argc, argv);
    g_starting = false;
    qInstallMessageHandler(nullptr);
    QApplication::setApplicationName(QStringLiteral("Ludwen"));
    QApplication::setApplicationDisplayName(QString());
    // Desktops match the running editor to its installed entry, and so to its icon, by this.
    QApplication::setDesktopFileName(QStringLiteral("ludwen"));
    frmMDI frame;
    return app.exec();
}
