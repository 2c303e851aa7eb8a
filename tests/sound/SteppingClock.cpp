#include "tests/sound/SteppingClock.h"

#include <algorithm>
#include <thread>

SteppingClock::time_point SteppingClock::now() const
{
    return time_point(Clock::duration(ticks_.load()));
}

bool SteppingClock::waitUntil(std::condition_variable_any& changed, std::unique_lock<std::mutex>& lock,
                              time_point deadline, const std::function<bool()>& done, std::stop_token stop)
{
    Waiter waiter{&changed, lock.mutex()};
    {
        std::lock_guard registry(registry_);
        waiters_.push_back(&waiter);
    }
    // Checked with the caller's lock held, which advance() takes before it wakes anyone: a step
    // cannot slip in between a check and the wait.
    changed.wait(lock, stop, [&] {
        const bool ready = done() || now() >= deadline;
        waiter.blocked = !ready;
        return ready;
    });
    waiter.blocked = false;
    {
        std::lock_guard registry(registry_);
        std::erase(waiters_, &waiter);
    }
    return done();
}

void SteppingClock::advance(Clock::duration step)
{
    std::vector<Waiter*> toWake;
    {
        std::lock_guard registry(registry_);
        ticks_ += step.count();
        toWake = waiters_;
    }
    // A waiter holds its mutex except while it waits; one that holds it now is checking the time, or
    // is about to, and sees the new one. Its mutex is only tried, since the waiter may need the registry.
    while (!toWake.empty()) {
        {
            std::lock_guard registry(registry_);
            std::erase_if(toWake, [this](Waiter* waiter) {
                if (std::find(waiters_.begin(), waiters_.end(), waiter) == waiters_.end())
                    return true;  // gone since
                if (!waiter->mutex->try_lock())
                    return false;
                // Not settled until it has looked at the new time.
                waiter->blocked = false;
                waiter->changed->notify_all();
                waiter->mutex->unlock();
                return true;
            });
        }
        if (!toWake.empty())
            std::this_thread::yield();
    }
}

bool SteppingClock::settlesInto(int count, std::chrono::milliseconds bound) const
{
    const auto giveUpAt = std::chrono::steady_clock::now() + bound;
    for (;;) {
        {
            std::lock_guard registry(registry_);
            const bool allBlocked = std::all_of(waiters_.begin(), waiters_.end(),
                                                [](const Waiter* waiter) { return waiter->blocked.load(); });
            if (allBlocked && int(waiters_.size()) == count)
                return true;
        }
        if (std::chrono::steady_clock::now() > giveUpAt)
            return false;
        std::this_thread::yield();
    }
}
