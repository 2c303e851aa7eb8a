#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <stop_token>

// The time the sound layer reads and waits on: when a sound ends, when a lost device is tried again,
// when a rested device may sleep, how long a wait for another thread is worth. The game runs on the
// steady clock; a test steps a clock of its own, so that each of these waits is checked exactly and
// no test sleeps.
class SoundClock {
public:
    using Clock = std::chrono::steady_clock;
    using time_point = Clock::time_point;
    // A deadline that never comes.
    static constexpr time_point kNever = time_point::max();

    virtual ~SoundClock() = default;

    virtual time_point now() const = 0;

    // Waits on `changed` until `done()` holds, `deadline` has come on this clock, or `stop` is
    // requested; `lock`, on the mutex that guards what `done` reads, is held for each check. Whoever
    // changes what `done` reads notifies `changed`. Returns done().
    virtual bool waitUntil(std::condition_variable_any& changed, std::unique_lock<std::mutex>& lock,
                           time_point deadline, const std::function<bool()>& done, std::stop_token stop = {}) = 0;

    bool waitFor(std::condition_variable_any& changed, std::unique_lock<std::mutex>& lock, Clock::duration timeout,
                 const std::function<bool()>& done)
    {
        return waitUntil(changed, lock, now() + timeout, done);
    }

    // Sleeps until `deadline`; false when a stop request cut the sleep short.
    bool sleepUntil(time_point deadline, std::stop_token stop);

    // The steady clock, with real waits.
    static SoundClock& steady();
};
