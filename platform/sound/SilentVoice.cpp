/*
 * Plays no samples: enqueue lays sounds end to end on a timeline, and progress works out from the
 * clock where the last one stands.
 */
#include "platform/sound/SilentVoice.h"

#include "platform/sound/SampleTime.h"

void SilentVoice::load(int index, std::span<const int16_t> samples)
{
    lengths_[index] = int64_t(samples.size());
}

void SilentVoice::enqueue(int index)
{
    const auto now = clock_.now();
    if (timeline_.position(now) >= streamEnd_) {
        timeline_.restart(now);
        streamEnd_ = 0;
    }
    soundStart_ = streamEnd_;
    soundEnd_ = soundStart_ + lengths_[index];
    streamEnd_ = soundEnd_ + kGapSamples;
}

SoundProgress SilentVoice::progress(std::chrono::steady_clock::time_point now)
{
    return timeline_.progressOf(soundStart_, soundEnd_, now);
}

void SilentVoice::stop()
{
    // With the end at zero, the next enqueue restarts the timeline.
    streamEnd_ = 0;
}
