/*
 * Counts the living ModalScope objects, so an inner scope's end leaves modalRunning() true.
 */
#include "platform/ModalState.h"

#include <QApplication>

namespace {
int g_depth = 0;
}

ModalScope::ModalScope() {
    ++g_depth;
}

ModalScope::~ModalScope() {
    --g_depth;
}

bool modalRunning() {
    return g_depth > 0 || QApplication::activeModalWidget();
}
