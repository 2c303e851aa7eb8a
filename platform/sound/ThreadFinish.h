#pragma once

#include <mutex>
#include <thread>

// Ends a thread of the sound layer that has been asked to finish. `waitEnded`, called with `lock`
// held, waits with a bound of its own for the thread to say it has ended. A thread that has ended is
// joined; one that has not (a call stuck in a sound server's client) is left to end by itself, with
// all it still uses shared with it. Returns whether it ended.
template <typename WaitEnded>
bool finishThread(std::thread& thread, std::unique_lock<std::mutex>& lock, WaitEnded waitEnded)
{
    const bool ended = waitEnded();
    lock.unlock();
    if (ended)
        thread.join();
    else
        thread.detach();
    return ended;
}
