/*
 * Checks from outside that an armed IdleTimer runs its action by itself, that a later armAt
 * replaces an earlier one, and that destroying the timer drops a pending action.
 */
#include "platform/sound/IdleTimer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>

namespace {

using Clock = IdleTimer::Clock;
constexpr auto kGenerousWait = std::chrono::seconds(5);

TEST(IdleTimer, RunsTheActionOnceWhenItsDeadlinePasses)
{
    // Declared before the timer and so destroyed after it, because the action refers to both.
    std::atomic<int> runs = 0;
    std::promise<void> ran;
    IdleTimer timer([&] {
        // A promise throws when it is set twice, so a second run is only counted.
        if (++runs == 1)
            ran.set_value();
    });
    timer.armAt(Clock::now());
    ASSERT_EQ(ran.get_future().wait_for(kGenerousWait), std::future_status::ready);
    EXPECT_EQ(runs, 1);
}

TEST(IdleTimer, ANewDeadlineReplacesTheOldOne)
{
    std::promise<void> ran;
    IdleTimer timer([&] { ran.set_value(); });
    timer.armAt(Clock::now() + std::chrono::hours(1));
    timer.armAt(Clock::now());
    EXPECT_EQ(ran.get_future().wait_for(kGenerousWait), std::future_status::ready);
}

TEST(IdleTimer, ADestroyedTimerNeverRunsItsPendingAction)
{
    std::atomic<bool> ran = false;
    const auto before = Clock::now();
    {
        IdleTimer timer([&] { ran = true; });
        timer.armAt(Clock::now() + std::chrono::hours(1));
        timer.disarm();
        // Armed again so that a deadline is pending at the closing brace; a destructor that waited
        // for it would take an hour.
        timer.armAt(Clock::now() + std::chrono::hours(1));
    }
    EXPECT_FALSE(ran);
    EXPECT_LT(Clock::now() - before, kGenerousWait);
}

} // namespace
