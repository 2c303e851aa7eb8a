/*
 * Checks the conversion between clock times and sample positions at 44.1 kHz in both directions,
 * then the phase of a sound derived from it. Times are computed from fixed points, so no test
 * waits or reads the real clock.
 */
#include "platform/sound/PlaybackTimeline.h"

#include <gtest/gtest.h>

namespace {

using Clock = PlaybackTimeline::Clock;

// Off the epoch, so that a restart which was ignored would show as positions an hour out.
const Clock::time_point kStart = Clock::time_point() + std::chrono::hours(1);

TEST(PlaybackTimeline, EverySampleStartsAtItsOwnTime)
{
    PlaybackTimeline timeline;
    timeline.restart(kStart);
    for (int64_t position :
         {int64_t(0), int64_t(1), int64_t(441), int64_t(8812), int64_t(8812 + 882), int64_t(44100) * 3600}) {
        SCOPED_TRACE(position);
        const Clock::time_point time = timeline.timeOf(position);
        EXPECT_EQ(timeline.position(time), position);
        // Times round up to a whole nanosecond: sample 1 is due after 22675.74 ns, so it starts at
        // 22676 and 22675 still belongs to sample 0.
        EXPECT_EQ(timeline.position(time - std::chrono::nanoseconds(1)), std::max<int64_t>(position - 1, 0));
    }
    EXPECT_EQ(timeline.position(kStart - std::chrono::seconds(1)), 0) << "nothing plays before the start";
    EXPECT_EQ(timeline.timeOf(8812 + 882) - timeline.timeOf(8812), std::chrono::milliseconds(20));
}

// A timeline that was never started counts from the clock's epoch, the machine's start: one that has
// been up for weeks still counts right.
TEST(PlaybackTimeline, CountsRightFarFromItsStart)
{
    PlaybackTimeline timeline;
    const Clock::time_point threeWeeks = Clock::time_point() + std::chrono::hours(24 * 21);
    // Three weeks in nanoseconds times 44100 is about 8e19, past the 9.2e18 an int64_t holds, so a
    // plain multiplication before the division would overflow.
    EXPECT_EQ(timeline.position(threeWeeks), int64_t(44100) * 3600 * 24 * 21);
    // 22675 µs are 999.97 samples, and a position counts only samples already begun.
    EXPECT_EQ(timeline.position(threeWeeks + std::chrono::microseconds(22675)), int64_t(44100) * 3600 * 24 * 21 + 999);
}

struct PhaseCase {
    const char* name;
    int64_t position;
    SoundPhase phase;
};

TEST(PlaybackTimeline, ProgressOfASoundAtItsEdges)
{
    PlaybackTimeline timeline;
    timeline.restart(kStart);
    const int64_t start = 882;
    const int64_t end = 1764;
    const PhaseCase cases[] = {
        {"just before the start", start - 1, SoundPhase::Waiting},
        {"at the start", start, SoundPhase::Playing},
        {"just before the end", end - 1, SoundPhase::Playing},
        {"at the end", end, SoundPhase::Finished},
    };
    for (const PhaseCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Clock::time_point now = timeline.timeOf(c.position);
        // The end is exclusive: sample 1763 still plays, 1764 is finished.
        const SoundProgress progress = timeline.progressOf(start, end, now);
        EXPECT_EQ(progress.phase, c.phase);
        if (c.phase == SoundPhase::Waiting) {
            EXPECT_EQ(progress.lookAgainAt, timeline.timeOf(start));
        }
        if (c.phase == SoundPhase::Playing) {
            EXPECT_EQ(progress.lookAgainAt, timeline.timeOf(end));
        }
    }
}

}  // namespace
