#include "platform/CommandLine.h"
#include "platform/EndSignals.h"
#include "platform/LargeBlocks.h"
#include "platform/RunningEditor.h"
#include "platform/WriteSignals.h"
#include "shell/frmMDI.h"

#include <QApplication>
#include <QDir>
#include <QStringList>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace {

QStringList g_heldMessages;

// Until the window system is reached, Qt's messages are held back: if it cannot be reached, they
// give way to one plain line instead of Qt's own complaints and abort.
void startupMessages(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtFatalMsg) {
        std::fprintf(stderr, "ludwen: cannot open a window: no usable display was found.\n");
        _exit(1);
    }
    g_heldMessages << message;
}

bool hasDisplay() {
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (!platform.isEmpty() && !platform.startsWith("xcb") && !platform.startsWith("wayland"))
        return true; // offscreen, vnc and the like need no display
    return !qgetenv("DISPLAY").isEmpty() || !qgetenv("WAYLAND_DISPLAY").isEmpty();
}

} // namespace

int main(int argc, char* argv[]) {
    ignoreWriteSignals();
    returnLargeBlocksWhenFreed();
    // Read before anything needs a display, and before start-up changes the current folder that
    // relative names are taken from.
    const CommandLine line = readCommandLine(programArguments(argc, argv), QDir::currentPath());
    switch (line.action) {
    case CommandLine::ShowHelp:
        std::fputs(commandLineHelp().toLocal8Bit().constData(), stdout);
        return 0;
    case CommandLine::ShowVersion:
        std::fputs(versionText().toLocal8Bit().constData(), stdout);
        return 0;
    case CommandLine::Refuse:
        std::fprintf(stderr, "%s\n", line.problem.toLocal8Bit().constData());
        return 2;
    case CommandLine::Run:
        break;
    }
    if (!hasDisplay()) {
        std::fprintf(stderr, "ludwen: cannot open a window: no display (DISPLAY is not set).\n");
        return 1;
    }
    qInstallMessageHandler(startupMessages);
    QApplication app(argc, argv);
    qInstallMessageHandler(nullptr);
    for (const QString& message : std::as_const(g_heldMessages))
        std::fprintf(stderr, "%s\n", qPrintable(message));
    g_heldMessages.clear();
    QApplication::setApplicationName(QStringLiteral("Ludwen"));
    QApplication::setApplicationDisplayName(QString());
    // Desktops match the running editor to its installed entry, and so to its icon, by this.
    QApplication::setDesktopFileName(QStringLiteral("io.github.ludwen.Ludwen"));
    RunningEditor running;
    if (!line.standalone && running.start(line.files) == RunningEditor::Start::HandedOver) return 0;
    frmMDI frame;
    // A shutdown, a closed terminal or Ctrl+C ends the editor at once, as before, but with what
    // rebuilds every unsaved document on the disk; no window is asked.
    catchEndSignals([&frame](int) { frame.Form_Signalled(); });
    QObject::connect(&running, &RunningEditor::filesHanded, &frame, &frmMDI::takeHandedFiles);
    // The files named open once the frame is up, after its Untitled, as dropped files do.
    if (!line.files.isEmpty())
        QMetaObject::invokeMethod(
            &frame, [&frame, &line] { frame.openFilesNamed(line.files); }, Qt::QueuedConnection);
    return app.exec();
}
