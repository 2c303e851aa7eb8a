/*
 * One thread waits under the mutex for a deadline to be set, then for it to pass or change, and
 * runs the action unlocked.
 */
#include "platform/sound/IdleTimer.h"

IdleTimer::IdleTimer(std::function<void()> action)
    : mAction(std::move(action)), mThread([this](std::stop_token stop) { run(stop); })
{
}

IdleTimer::~IdleTimer()
{
    mThread.request_stop();
    mThread.join();
}

void IdleTimer::armAt(Clock::time_point deadline)
{
    {
        std::lock_guard lock(mMutex);
        mDeadline = deadline;
    }
    mWake.notify_one();
}

void IdleTimer::disarm()
{
    // Needs no notify: when the old deadline passes, the wait finds it changed and the action is
    // skipped.
    std::lock_guard lock(mMutex);
    mDeadline.reset();
}

void IdleTimer::run(std::stop_token stop)
{
    std::unique_lock lock(mMutex);
    while (!stop.stop_requested()) {
        if (!mDeadline) {
            mWake.wait(lock, stop, [this] { return mDeadline.has_value(); });
            continue;
        }
        const Clock::time_point deadline = *mDeadline;
        const bool changed = mWake.wait_until(lock, stop, deadline, [this, deadline] {
            return mDeadline != deadline;
        });
        if (changed || stop.stop_requested() || Clock::now() < deadline)
            continue;
        // Cleared before unlocking, so a deadline set while the action runs is kept for the next
        // round.
        mDeadline.reset();
        lock.unlock();
        mAction();
        lock.lock();
    }
}
