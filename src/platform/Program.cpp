/*
 * Names the program, finds its folder and ends the process, or calls the hook instead when one is
 * set.
 */
#include "platform/Program.h"

#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>

namespace {
std::function<void()> g_endHook;
}

QString appTitle() {
    return QStringLiteral("Ludwen");
}

QString programDirectory() {
    return QCoreApplication::applicationDirPath();
}

void endAtOnce() {
    if (g_endHook) return g_endHook();
    // _Exit runs no destructors and need not flush stdio, so open streams are flushed first.
    std::fflush(nullptr);
    std::_Exit(0);
}

void setEndAtOnceHook(std::function<void()> hook) {
    g_endHook = std::move(hook);
}
