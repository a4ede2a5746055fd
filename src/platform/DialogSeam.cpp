#include "platform/DialogSeam.h"

namespace {
DialogSeam* g_seam = nullptr;
}

void InstallDialogSeam(DialogSeam* seam) {
    g_seam = seam;
}
DialogSeam* InstalledDialogSeam() {
    return g_seam;
}
