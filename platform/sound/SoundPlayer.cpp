#include "platform/sound/SoundPlayer.h"

#include "platform/sound/OpenAlVoice.h"
#include "platform/sound/SampleTime.h"
#include "platform/sound/SilentVoice.h"

#include <algorithm>
#include <condition_variable>
#include <vector>

namespace {

// Sleeps until `deadline`; false when a stop request cut the sleep short.
bool sleepUntil(std::chrono::steady_clock::time_point deadline, const std::stop_token& stop)
{
    std::mutex mutex;
    std::condition_variable_any wake;
    std::unique_lock lock(mutex);
    wake.wait_until(lock, stop, deadline, [] { return false; });
    return !stop.stop_requested();
}

std::unique_ptr<Voice> openVoice(SoundOutput output)
{
    if (output == SoundOutput::Device) {
        if (auto device = OpenAlVoice::open())
            return device;
    }
    return std::make_unique<SilentVoice>();
}

} // namespace

SoundPlayer::SoundPlayer(SoundOutput output) : mVoice(openVoice(output)) {}

SoundPlayer::~SoundPlayer() = default;

void SoundPlayer::load(SoundId id, std::optional<PcmSound> sound, std::chrono::microseconds fallbackDuration)
{
    if (!sound) {
        const auto length = durationToSamples(std::max(fallbackDuration, std::chrono::microseconds::zero()));
        sound = PcmSound{std::vector<int16_t>(size_t(length), 0)};
    }
    std::lock_guard lock(mMutex);
    mVoice->load(int(id), sound->samples);
    mLoaded[int(id)] = true;
}

bool SoundPlayer::hasDevice() const
{
    // The voice is chosen once, at construction; no need to wait for a play.
    return mVoice->hasDevice();
}

void SoundPlayer::play(SoundId id, std::stop_token stop, std::function<void()> onStart,
                       std::function<void()> onEnd)
{
    std::lock_guard lock(mMutex);
    if (!mLoaded[int(id)] || stop.stop_requested())
        return;
    mVoice->enqueue(int(id));
    bool started = false;
    for (;;) {
        const SoundProgress progress = mVoice->progress(std::chrono::steady_clock::now());
        if (!started && progress.phase != SoundPhase::Waiting) {
            started = true;
            if (onStart)
                onStart();
        }
        if (progress.phase == SoundPhase::Finished)
            break;
        if (!sleepUntil(progress.lookAgainAt, stop)) {
            mVoice->stop();
            break;
        }
    }
    if (started && onEnd)
        onEnd();
    mVoice->rest();
}
