#include "tests/sound/SteppingClock.h"

#include <algorithm>

SteppingClock::time_point SteppingClock::now() const
{
    return time_point(Clock::duration(ticks_.load()));
}

bool SteppingClock::waitUntil(std::condition_variable_any& changed, std::unique_lock<std::mutex>& lock,
                              time_point deadline, const std::function<bool()>& done, std::stop_token stop)
{
    auto waiter = std::make_shared<Waiter>();
    waiter->changed = &changed;
    waiter->mutex = lock.mutex();
    {
        std::lock_guard registry(registry_);
        waiters_.push_back(waiter);
    }
    waitsChanged_.notify_all();
    // Checked with the caller's lock held, which advance() takes before it wakes anyone: a step
    // cannot slip in between a check and the wait.
    changed.wait(lock, stop, [&] {
        const bool ready = done() || now() >= deadline;
        {
            std::lock_guard registry(registry_);
            waiter->blocked = !ready;
        }
        waitsChanged_.notify_all();
        return ready;
    });
    const bool result = done();
    {
        std::lock_guard registry(registry_);
        std::erase(waiters_, waiter);
    }
    waitsChanged_.notify_all();
    // A step that is waking this wait holds the guard, then the caller's mutex: let go of that one
    // first, so that the caller's mutex may go with the caller once this returns.
    lock.unlock();
    {
        std::lock_guard guard(waiter->guard);
        waiter->gone = true;
    }
    lock.lock();
    return result;
}

void SteppingClock::advance(Clock::duration step)
{
    std::vector<std::shared_ptr<Waiter>> toWake;
    {
        std::lock_guard registry(registry_);
        ticks_ += step.count();
        toWake = waiters_;
    }
    // A waiter holds its mutex except while it waits: one that holds it now is checking the time, or
    // is about to, and sees the new one.
    for (const auto& waiter : toWake) {
        std::lock_guard guard(waiter->guard);
        if (waiter->gone)
            continue;
        std::lock_guard lock(*waiter->mutex);
        {
            // Not settled until it has looked at the new time.
            std::lock_guard registry(registry_);
            waiter->blocked = false;
        }
        waiter->changed->notify_all();
    }
}

bool SteppingClock::settlesInto(int count, std::chrono::milliseconds bound) const
{
    std::unique_lock registry(registry_);
    return waitsChanged_.wait_for(registry, bound, [&] {
        return int(waiters_.size()) == count &&
               std::all_of(waiters_.begin(), waiters_.end(), [](const auto& waiter) { return waiter->blocked; });
    });
}
