/*
 * Plays a sound by queueing it on a voice and sleeping from one progress report to the next until
 * it has finished. The keeper opens and retires device voices; voice() takes one over when it is
 * ready and otherwise falls back to a silent voice. Sounds are kept as readers, so that use() can
 * fill each new voice before it goes into service. One mutex guards the voice and the sound table,
 * and play holds it until it returns, so other calls that need them wait.
 */
#include "platform/sound/SoundPlayer.h"

#include "platform/sound/DeviceKeeper.h"
#include "platform/sound/DeviceVoice.h"
#include "platform/sound/SampleTime.h"
#include "platform/sound/SilentVoice.h"

#include <algorithm>

SoundPlayer::SoundPlayer(SoundOutput output, DeviceOpening opening, SoundClock& clock) : clock_(clock)
{
    if (output == SoundOutput::Device) {
        keeper_ = std::make_unique<DeviceKeeper>(
            [&clock](std::function<void()> onLost) { return deviceVoice::open(std::move(onLost), clock); }, clock);
    }
    if (opening == DeviceOpening::Now)
        openDevice();
}

SoundPlayer::~SoundPlayer()
{
    std::lock_guard lock(mutex_);
    if (keeper_ && voice_ && voice_->hasDevice())
        keeper_->retire(std::move(voice_));
    keeper_.reset();
}

bool SoundPlayer::callsLeftInTheAudioLibrary()
{
    return DeviceKeeper::callsLeftRunning();
}

void SoundPlayer::openDevice()
{
    // Not under mutex_: a play holds that for the whole sound, and the caller may be the window.
    std::call_once(openingStarted_, [this] {
        if (!keeper_)
            return;
        deviceVoice::prepareProcess();
        keeper_->request();
    });
}

Voice& SoundPlayer::voice(Waiting waiting)
{
    if (keeper_) {
        if (voice_ && voice_->lost()) {
            keeper_->reportLost();
            // The move leaves voice_ null, so the check below asks for a new device within the
            // same call.
            keeper_->retire(std::move(voice_));
        }
        if (!voice_ || !voice_->hasDevice()) {
            // The first request sets the library up; later ones ask for a new opening.
            openDevice();
            keeper_->request();
            use(waiting == Waiting::Briefly ? keeper_->take(kOpeningPatience) : keeper_->takeWhenSettled());
        }
    }
    if (!voice_)
        use(std::make_unique<SilentVoice>(clock_));
    return *voice_;
}

void SoundPlayer::use(std::unique_ptr<Voice> voice)
{
    // No voice to take over: the current one stays, so a silent voice serves on until a device is
    // ready.
    if (!voice)
        return;
    for (const auto& [id, sound] : sounds_)
        voice->load(int(id), sound.samples());
    voice_ = std::move(voice);
}

std::vector<int16_t> SoundPlayer::Sound::samples() const
{
    if (auto sound = read ? read() : std::nullopt)
        return std::move(sound->samples);
    return std::vector<int16_t>(size_t(fallbackSamples), 0);
}

void SoundPlayer::load(SoundId id, SoundReader read, std::chrono::microseconds fallbackDuration)
{
    // A negative duration counts as zero; others round up to whole samples, so 1000 µs, or 44.1
    // samples, gives 45.
    Sound sound{std::move(read),
                durationToSamples(std::max(fallbackDuration, std::chrono::microseconds::zero()))};
    // Read at once even without a voice: a damaged sound is reported while the game starts.
    const std::vector<int16_t> samples = sound.samples();
    std::lock_guard lock(mutex_);
    if (voice_)
        voice_->load(int(id), samples);
    sounds_[id] = std::move(sound);
}

void SoundPlayer::load(SoundId id, std::optional<PcmSound> sound, std::chrono::microseconds fallbackDuration)
{
    // Shared, so that copying the reader does not copy the samples; each read returns a copy of
    // its own.
    auto kept = std::make_shared<const std::optional<PcmSound>>(std::move(sound));
    load(id, SoundReader([kept] { return *kept; }), fallbackDuration);
}

bool SoundPlayer::hasDevice()
{
    std::lock_guard lock(mutex_);
    return voice(Waiting::UntilSettled).hasDevice();
}

void SoundPlayer::play(SoundId id, std::stop_token stop, std::function<void()> onStart, std::function<void()> onEnd)
{
    std::lock_guard lock(mutex_);
    if (!sounds_.contains(id) || stop.stop_requested())
        return;
    Voice& voice = this->voice(Waiting::Briefly);
    voice.enqueue(int(id));
    bool started = false;
    for (;;) {
        const SoundProgress progress = voice.progress(clock_.now());
        // A sound of no length, or a late wake-up, can show Finished without Playing having been
        // seen; onStart still runs then, so that onEnd has its partner.
        if (!started && progress.phase != SoundPhase::Waiting) {
            started = true;
            if (onStart)
                onStart();
        }
        if (progress.phase == SoundPhase::Finished)
            break;
        if (!clock_.sleepUntil(progress.lookAgainAt, stop)) {
            voice.stop();
            break;
        }
    }
    if (started && onEnd)
        onEnd();
    voice.rest();
}
