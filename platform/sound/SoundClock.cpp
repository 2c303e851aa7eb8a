/*
 * Waits through a condition variable, so that a stop request wakes a sleeper before its deadline.
 */
#include "platform/sound/SoundClock.h"

namespace {

class SteadySoundClock final : public SoundClock {
public:
    time_point now() const override { return Clock::now(); }

    bool waitUntil(std::condition_variable_any& changed, std::unique_lock<std::mutex>& lock, time_point deadline,
                   const std::function<bool()>& done, std::stop_token stop) override
    {
        // kNever is waited for without a timeout.
        if (deadline == kNever)
            return changed.wait(lock, std::move(stop), done);
        return changed.wait_until(lock, std::move(stop), deadline, done);
    }
};

}  // namespace

bool SoundClock::sleepUntil(time_point deadline, std::stop_token stop)
{
    std::mutex mutex;
    std::condition_variable_any wake;
    std::unique_lock lock(mutex);
    // Nothing is ever done here, so a spurious wake-up goes back to waiting; the deadline or a
    // stop ends the sleep.
    waitUntil(wake, lock, deadline, [] { return false; }, stop);
    return !stop.stop_requested();
}

SoundClock& SoundClock::steady()
{
    static SteadySoundClock clock;
    return clock;
}
