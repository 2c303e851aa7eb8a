/*
 * Derives due ticks from elapsed time, so no counter is stored.
 */
#include "TickSchedule.h"

int TickSchedule::dueAt(Clock::time_point now) const
{
    if (now < nextDue_)
        return 0;
    // With a 100 ms period, 250 ms past nextDue_ gives 1 + 2 = 3.
    return 1 + static_cast<int>((now - nextDue_) / period_);
}

void TickSchedule::collapseMissed(Clock::time_point now)
{
    if (dueAt(now) > 1)
        nextDue_ = now;
}
