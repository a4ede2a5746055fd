/*
 * Holds an unowned pointer through which file commands reach their frame.
 */
#include "files/FileHost.h"

namespace {
FileHost* g_host = nullptr;
}

void setFileHost(FileHost* host) {
    g_host = host;
}

FileHost* fileHost() {
    return g_host;
}
