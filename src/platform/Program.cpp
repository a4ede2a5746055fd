/*
 * Tells where the program lives and which folder it starts in, and ends the process at once unless
 * a hook is set to run instead.
 */
#include "platform/Program.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace {
std::function<void()> g_endHook;
}

QString appTitle() {
    return QStringLiteral("Ludwen");
}

QString programDirectory() {
    return QCoreApplication::applicationDirPath();
}

namespace {
bool lies(const QString& path, const char* under) {
    const QString root = QString::fromLatin1(under);
    // The added slash keeps /usrlocal from passing as a folder under /usr.
    return path == root || path.startsWith(root + QLatin1Char('/'));
}
} // namespace

QString startFolderFor(const QString& programFolder) {
    const QString folder = QDir::cleanPath(programFolder);
    const bool system = lies(folder, "/usr") || lies(folder, "/opt");
    if (!system && ::access(QFile::encodeName(folder).constData(), W_OK) == 0) return folder;
    return QDir::homePath();
}

QString startFolder() {
    return startFolderFor(programDirectory());
}

void endAtOnce() {
    if (g_endHook) return g_endHook();
    // _Exit runs no destructors or exit handlers and may drop buffered stdio output, so that is
    // flushed first.
    std::fflush(nullptr);
    std::_Exit(0);
}

void setEndAtOnceHook(std::function<void()> hook) {
    g_endHook = std::move(hook);
}
