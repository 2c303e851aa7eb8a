#include "platform/sound/SilentVoice.h"

#include "platform/sound/SampleTime.h"

void SilentVoice::load(int index, std::span<const int16_t> samples)
{
    mLengths[index] = int64_t(samples.size());
}

void SilentVoice::enqueue(int index)
{
    const auto now = PlaybackTimeline::Clock::now();
    if (mTimeline.position(now) >= mStreamEnd) {
        mTimeline.restart(now);
        mStreamEnd = 0;
    }
    mSoundStart = mStreamEnd;
    mSoundEnd = mSoundStart + mLengths[index];
    mStreamEnd = mSoundEnd + kGapSamples;
}

SoundProgress SilentVoice::progress(std::chrono::steady_clock::time_point now)
{
    return mTimeline.progressOf(mSoundStart, mSoundEnd, now);
}

void SilentVoice::stop()
{
    mStreamEnd = 0;
}
