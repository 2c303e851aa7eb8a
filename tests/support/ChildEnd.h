#pragma once

#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>

#include <cerrno>
#include <chrono>
#include <thread>

// How the tests and the bench end the servers they start as their own children.

// Waits for the child `pid` to end; true when it has (and has been reaped).
inline bool reapedWithin(pid_t pid, std::chrono::steady_clock::duration timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        const pid_t done = ::waitpid(pid, nullptr, WNOHANG);
        if (done == pid || (done < 0 && errno == ECHILD))
            return true;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// Asks the child `pid` to end (SIGTERM, woken first in case it is stopped), so that it cleans up
// after itself, and kills it if it has not ended within `timeout`.
inline void endChild(pid_t pid, std::chrono::steady_clock::duration timeout)
{
    ::kill(pid, SIGCONT);
    ::kill(pid, SIGTERM);
    if (!reapedWithin(pid, timeout)) {
        ::kill(pid, SIGKILL);
        reapedWithin(pid, timeout);
    }
}
