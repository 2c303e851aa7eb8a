/*
 * Converts between steady-clock time and sample positions counted from the last restart, and
 * derives a sound's phase from its half-open range of samples.
 */
#include "platform/sound/PlaybackTimeline.h"

#include "platform/sound/SampleTime.h"

int64_t PlaybackTimeline::position(Clock::time_point now) const
{
    const auto elapsed = std::chrono::duration_cast<std::chrono::nanoseconds>(now - startedAt_);
    // Multiplied before dividing, so that no fraction is lost early: 20 ms is 20,000,000 * 44100 /
    // 1,000,000,000 = 882 samples. A time before the start counts as position 0.
    return elapsed.count() <= 0 ? 0 : elapsed.count() * kSampleRate / 1'000'000'000;
}

PlaybackTimeline::Clock::time_point PlaybackTimeline::timeOf(int64_t position) const
{
    // Rounded up, so that the sample has begun by then.
    const auto offset = std::chrono::nanoseconds((position * 1'000'000'000 + kSampleRate - 1) / kSampleRate);
    return startedAt_ + std::chrono::duration_cast<Clock::duration>(offset);
}

SoundProgress PlaybackTimeline::progressOf(int64_t start, int64_t end, Clock::time_point now) const
{
    const int64_t played = position(now);
    if (played >= end)
        return {SoundPhase::Finished, now};
    if (played >= start)
        return {SoundPhase::Playing, timeOf(end)};
    return {SoundPhase::Waiting, timeOf(start)};
}
