/*
 * Sets both dispositions to SIG_IGN through sigaction, process-wide, with zeroed flags and an
 * empty mask.
 */
#include "platform/WriteSignals.h"

#include <csignal>
#include <initializer_list>

void ignoreWriteSignals() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    for (const int signal : {SIGXFSZ, SIGPIPE})
        sigaction(signal, &ignore, nullptr);
}
