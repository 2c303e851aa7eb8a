#pragma once

#include "platform/sound/SoundClock.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

// A clock that stands still until the test moves it on. A wait of the sound layer on it ends when it
// is woken, or once the clock has been moved to its deadline; a test steps to just before a deadline
// and just past it, and waits (really, with a bound) for the layer's threads to settle in between.
class SteppingClock final : public SoundClock {
public:
    time_point now() const override;
    bool waitUntil(std::condition_variable_any& changed, std::unique_lock<std::mutex>& lock, time_point deadline,
                   const std::function<bool()>& done, std::stop_token stop) override;

    // Moves the clock on and wakes every wait on it.
    void advance(Clock::duration step);
    // Waits until exactly `count` waits stand blocked on this clock, and nothing else waits on it:
    // their threads can do nothing more until the clock moves or they are woken. False after `bound`.
    bool settlesInto(int count, std::chrono::milliseconds bound = std::chrono::seconds(20)) const;

private:
    struct Waiter {
        std::condition_variable_any* changed;
        std::mutex* mutex;
        bool blocked = false;  // with the registry's mutex held
        // Held while the waiter is woken; `gone` once its wait has returned, and its mutex may be too.
        std::mutex guard;
        bool gone = false;
    };

    // Any start will do; far from the steady clock's epoch, so that nothing counts as "never set".
    std::atomic<Clock::rep> ticks_{std::chrono::duration_cast<Clock::duration>(std::chrono::hours(1000)).count()};
    mutable std::mutex registry_;
    // Notified whenever a wait begins, blocks or ends.
    mutable std::condition_variable waitsChanged_;
    std::vector<std::shared_ptr<Waiter>> waiters_;
};
