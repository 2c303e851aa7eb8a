#pragma once

#include <chrono>

// The ticks a periodic timer would deliver, kept as the moment the next one
// falls due, so that its owner may sleep through ticks that change nothing
// and deliver them later, all at once and in the same number.
class TickSchedule {
public:
    using Clock = std::chrono::steady_clock;

    explicit TickSchedule(Clock::duration period) : period_(period) {}

    // As a periodic timer started at `now`: the first tick one period later.
    void restart(Clock::time_point now) { nextDue_ = now + period_; }

    // Ticks fallen due by `now` and not yet taken.
    int dueAt(Clock::time_point now) const;

    // Takes `count` due ticks (delivered or ignored).
    void take(int count) { nextDue_ += count * period_; }

    // The thread that receives the ticks was held up until `now`: a timer
    // keeps at most one of the ticks it missed pending, delivers it as soon
    // as it can and counts its period from there.
    void collapseMissed(Clock::time_point now);

    // When the `count`-th tick not yet taken falls due (count ≥ 1).
    Clock::time_point dueTimeOf(int count) const { return nextDue_ + (count - 1) * period_; }

private:
    Clock::duration period_;
    Clock::time_point nextDue_{};
};
