#include "platform/Program.h"

#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>

namespace {
std::function<void()> g_endHook;
}

QString AppTitle() {
    return QStringLiteral("Ludwen");
}

QString ProgramDirectory() {
    return QCoreApplication::applicationDirPath();
}

void EndAtOnce() {
    if (g_endHook) return g_endHook();
    std::fflush(nullptr);
    std::_Exit(0);
}

void SetEndAtOnceHook(std::function<void()> hook) {
    g_endHook = std::move(hook);
}
