#include "platform/sound/PlaybackTimeline.h"

#include "platform/sound/SampleTime.h"

int64_t PlaybackTimeline::position(Clock::time_point now) const
{
    const int64_t elapsed = std::chrono::duration_cast<std::chrono::nanoseconds>(now - startedAt_).count();
    if (elapsed <= 0)
        return 0;
    // Whole seconds apart: nanoseconds times the rate overflow after 58 hours, and a voice's first
    // look is from the clock's epoch, which is the machine's start.
    constexpr int64_t kSecond = 1'000'000'000;
    return elapsed / kSecond * kSampleRate + elapsed % kSecond * kSampleRate / kSecond;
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
