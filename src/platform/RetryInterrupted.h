#pragma once

#include <cerrno>

// Runs a system call again for as long as a signal interrupts it. The result is the last call's,
// and so is errno when that result is -1: the caller takes errno at once.
template <typename Call> auto retryInterrupted(Call call) {
    for (;;) {
        const auto result = call();
        if (result != -1 || errno != EINTR) return result;
    }
}
