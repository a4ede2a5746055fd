/*
 * Holds the one installed seam; the pointer is borrowed, not deleted here.
 */
#include "platform/DialogSeam.h"

namespace {
DialogSeam* g_seam = nullptr;
}

void installDialogSeam(DialogSeam* seam) {
    g_seam = seam;
}
DialogSeam* installedDialogSeam() {
    return g_seam;
}
