#pragma once

#include "platform/sound/DeviceSleep.h"
#include "platform/sound/PlaybackTimeline.h"
#include "platform/sound/SoundClock.h"
#include "platform/sound/Voice.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <deque>
#include <functional>
#include <map>
#include <memory>

// The audio device through OpenAL Soft: one device, one context, one source fed by buffer queueing.
// Each sound is queued with a buffer of silence behind it, so sounds that follow one another at once
// are separated by exactly that silence, whatever the mixer's period. A sound's progress is timed on
// the steady clock from the moment the source was started; if the device fails or stops playing,
// sounds keep that time silently, one line on standard error says so, and the next sound tries the
// device again. The device is paused when it has rested for a while, so an idle game causes no audio
// wake-ups, and resumed by the next sound; a sound never waits long for either.
class OpenAlVoice final : public Voice {
public:
    enum class IdlePause {
        ExceptOnSilentDrivers,  // not on OpenAL Soft's null and file drivers
        OnAnyDriver,            // lets tests on the null driver exercise the pause
    };

    // Opens the default device (ALSOFT_DRIVERS chooses the backend); nothing when none can be opened.
    // Takes a sound server's round trips, and as long as its time-out when the server does not answer.
    // `onLost` is called, on a thread of the audio library, when the library reports the device gone.
    // Sounds are timed, and the device's rest is, on `clock`, which must outlive the voice's threads.
    static std::unique_ptr<OpenAlVoice> open(IdlePause idlePause = IdlePause::ExceptOnSilentDrivers,
                                             std::function<void()> onLost = {},
                                             SoundClock& clock = SoundClock::steady());
    ~OpenAlVoice() override;

    bool hasDevice() const override { return true; }
    bool lost() const override;
    void load(int index, std::span<const int16_t> samples) override;
    void enqueue(int index) override;
    SoundProgress progress(std::chrono::steady_clock::time_point now) override;
    void stop() override;
    void rest() override;

    // Whether the device goes to sleep after a rest.
    bool pausesWhenIdle() const { return sleep_ != nullptr; }
    bool paused() const;
    // Whether the device is taken to have stopped playing (since the last sound it played in time).
    // For tests: a play takes the same time either way, so nothing else shows it.
    bool stalled() const { return stalled_; }
    // Whether the source still has queued samples to mix.
    bool sourcePlaying() const;
    // How often the mixer runs: the sample rate over the period. For tests: the period shows nowhere else.
    int mixesPerSecond() const;

private:
    class CurrentContext;
    struct LossWatch;
    struct Drain;
    struct Sound {
        ALuint buffer = 0;
        int64_t length = 0;
    };

    OpenAlVoice(ALCdevice* device, ALCcontext* context, SoundClock& clock);
    bool setUp(IdlePause idlePause);
    void watchForLoss(std::function<void()> onLost);
    bool wakeDevice();
    void watchDevice(SoundClock::time_point now, bool soundOver);
    ALint sourceState() const;
    void append(ALuint buffer, int64_t length);
    void appendSound();
    void reclaimPlayed();
    void clearQueue();
    void startRun(SoundClock::time_point now);
    void restartWithSound();

    ALCdevice* device_;
    ALCcontext* context_;
    SoundClock& clock_;
    PFNALCSETTHREADCONTEXTPROC setThreadContext_ = nullptr;
    LPALCDEVICEPAUSESOFT pauseDevice_ = nullptr;
    LPALCDEVICERESUMESOFT resumeDevice_ = nullptr;
    ALuint source_ = 0;
    ALuint gapBuffer_ = 0;
    std::map<int, Sound> sounds_;

    // The lengths of the buffers in the source's queue. Stream positions count samples from the
    // start of the run; queueStart_ is the position of the queue's first buffer.
    std::deque<int64_t> queuedLengths_;
    int64_t queueStart_ = 0;
    int64_t streamEnd_ = 0;
    // Started with the source; lamp changes follow it rather than the mixer's coarse offset.
    PlaybackTimeline timeline_;

    // The sound last enqueued.
    int soundIndex_ = 0;
    int64_t soundStart_ = 0;
    int64_t soundEnd_ = 0;
    int64_t furthestSeen_ = 0;
    int restartsLeft_ = 0;
    bool stalled_ = false;
    bool hasPlayed_ = false;

    // Shared with the pause, which may outlive the voice.
    std::shared_ptr<Drain> drain_;
    std::unique_ptr<DeviceSleep> sleep_;
    std::unique_ptr<LossWatch> lossWatch_;
};
