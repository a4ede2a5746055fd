#pragma once

#include <functional>

// SIGTERM, SIGHUP and SIGINT (a shutdown, a closed terminal, Ctrl+C) are taken on the program's
// own thread, between two events, instead of ending it wherever it stands: handler runs with the
// signal's number and is expected to end the program with endBySignal.
void catchEndSignals(std::function<void(int)> handler);

// Ends the program by the signal itself, as it would have ended without catching it, so that the
// one who sent it sees it so.
[[noreturn]] void endBySignal(int signal);
