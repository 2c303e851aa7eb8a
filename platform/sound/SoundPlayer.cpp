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

std::unique_ptr<Voice> voiceOn(ALCdevice* device)
{
    if (auto voice = OpenAlVoice::openOn(device))
        return voice;
    return std::make_unique<SilentVoice>();
}

} // namespace

SoundPlayer::SoundPlayer(SoundOutput output, DeviceOpening opening) : mOutput(output)
{
    if (opening == DeviceOpening::Now)
        openDevice();
}

SoundPlayer::~SoundPlayer()
{
    std::lock_guard lock(mMutex);
    if (mOpening.valid())
        mOpening.get();  // an opening device is closed, not left behind
}

void SoundPlayer::openDevice()
{
    startOpening();
}

void SoundPlayer::startOpening() const
{
    // Not under mMutex: a play holds that for the whole sound, and the caller may be the window.
    std::call_once(mOpeningStarted, [this] {
        ALCdevice* device = mOutput == SoundOutput::Device ? OpenAlVoice::openDevice() : nullptr;
        if (device)
            mOpening = std::async(std::launch::async, voiceOn, device);
        else
            mOpening = std::async(std::launch::deferred, []() -> std::unique_ptr<Voice> {
                return std::make_unique<SilentVoice>();
            });
    });
}

Voice& SoundPlayer::voice() const
{
    if (!mVoice) {
        startOpening();
        mVoice = mOpening.get();
        handOverWaitingSamples();
    }
    return *mVoice;
}

void SoundPlayer::handOverWaitingSamples() const
{
    for (auto& [id, samples] : mWaitingSamples)
        mVoice->load(int(id), samples);
    mWaitingSamples.clear();
}

void SoundPlayer::load(SoundId id, std::optional<PcmSound> sound, std::chrono::microseconds fallbackDuration)
{
    if (!sound) {
        const auto length = durationToSamples(std::max(fallbackDuration, std::chrono::microseconds::zero()));
        sound = PcmSound{std::vector<int16_t>(size_t(length), 0)};
    }
    std::lock_guard lock(mMutex);
    mLoaded[int(id)] = true;
    if (mVoice)
        mVoice->load(int(id), sound->samples);
    else
        mWaitingSamples[id] = std::move(sound->samples);  // handed over once the device is ready
}

bool SoundPlayer::hasDevice() const
{
    std::lock_guard lock(mMutex);
    return voice().hasDevice();
}

void SoundPlayer::play(SoundId id, std::stop_token stop, std::function<void()> onStart,
                       std::function<void()> onEnd)
{
    std::lock_guard lock(mMutex);
    if (!mLoaded[int(id)] || stop.stop_requested())
        return;
    Voice& voice = this->voice();
    voice.enqueue(int(id));
    bool started = false;
    for (;;) {
        const SoundProgress progress = voice.progress(std::chrono::steady_clock::now());
        if (!started && progress.phase != SoundPhase::Waiting) {
            started = true;
            if (onStart)
                onStart();
        }
        if (progress.phase == SoundPhase::Finished)
            break;
        if (!sleepUntil(progress.lookAgainAt, stop)) {
            voice.stop();
            break;
        }
    }
    if (started && onEnd)
        onEnd();
    voice.rest();
}
