#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

// Runs an action on its own thread once a deadline has passed. The thread sleeps without a timeout
// while no deadline is set, so an idle timer causes no wake-ups at all.
class IdleTimer {
public:
    using Clock = std::chrono::steady_clock;

    explicit IdleTimer(std::function<void()> action);
    // Returns promptly; an action that has not started yet never runs.
    ~IdleTimer();

    IdleTimer(const IdleTimer&) = delete;
    IdleTimer& operator=(const IdleTimer&) = delete;

    // Replaces any deadline. The action runs once per deadline that passes, outside the timer's lock;
    // it must itself check that it is still wanted, since a new deadline may be set while it starts.
    void armAt(Clock::time_point deadline);
    void disarm();

private:
    void run(std::stop_token stop);

    std::function<void()> mAction;
    std::mutex mMutex;
    std::condition_variable_any mWake;
    std::optional<Clock::time_point> mDeadline;
    std::jthread mThread;
};
