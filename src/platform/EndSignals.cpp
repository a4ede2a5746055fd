/*
 * Carries a signal from its handler to the event loop: noteSignal writes the number into a pipe,
 * and a QSocketNotifier reads it, runs the stored handler and then calls endBySignal.
 */
#include "platform/EndSignals.h"

#include "platform/RetryInterrupted.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace {

int g_pipe[2] = {-1, -1};
std::function<void(int)> g_handler;

constexpr int kSignals[] = {SIGTERM, SIGHUP, SIGINT};

// Only what is safe inside a signal handler: one byte into the pipe.
void noteSignal(int signal) {
    // The write may change errno, which the interrupted code may be about to read.
    const int saved = errno;
    const unsigned char number = static_cast<unsigned char>(signal);
    [[maybe_unused]] const ssize_t written = ::write(g_pipe[1], &number, 1);
    errno = saved;
}

} // namespace

void catchEndSignals(std::function<void(int)> handler) {
    g_handler = std::move(handler);
    if (g_pipe[0] >= 0) return;
    // Non-blocking, so a full pipe makes the write in noteSignal fail instead of hanging the
    // interrupted thread.
    if (::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
    auto* notifier =
        new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [] {
        unsigned char number = 0;
        if (retryInterrupted([&] { return ::read(g_pipe[0], &number, 1); }) != 1) return;
        if (g_handler) g_handler(number);
        endBySignal(number);
    });
    struct sigaction action {};
    action.sa_handler = noteSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : kSignals)
        ::sigaction(signal, &action, nullptr);
}

void endBySignal(int signal) {
    // With noteSignal still set, raise would only write to the pipe again.
    std::signal(signal, SIG_DFL);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    ::sigprocmask(SIG_UNBLOCK, &only, nullptr);
    ::raise(signal);
    // Reached only if raise did not end the program; SIGTERM, 15, gives 143.
    std::_Exit(128 + signal);
}
