#include "platform/sound/OpenAlVoice.h"

#include "platform/sound/AlsoftConfig.h"
#include "platform/sound/OpenAlLibrary.h"
#include "platform/sound/SampleTime.h"

#include <AL/efx.h>
#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace {

using Clock = PlaybackTimeline::Clock;

// Lamp changes land within this of their sample; the source is checked as often.
constexpr std::chrono::milliseconds kPollInterval{1};
// Long enough to span the pauses inside a playback sequence, short enough to let an idle game sleep.
constexpr std::chrono::milliseconds kRestBeforePause{300};
// A queue that ran dry just as a sound was appended is started again, once.
constexpr int kRestartsPerSound = 1;
// The mixer runs ahead of the steady clock by its buffer and starts within a period; a device whose
// source lags much further behind has stopped playing. A mixer starved by a busy machine catches up
// well within this; a stopped one is caught within the second tone.
constexpr std::chrono::milliseconds kStallTolerance{250};
constexpr int64_t kStallSamples = kSampleRate * kStallTolerance.count() / 1000;

// How long the last samples a source has mixed take to be heard: the buffer the mixer fills ahead
// (512 samples x 3, 35 ms) and the sound server's own latency (about 25 ms through PulseAudio, 40 to 70
// through PipeWire), with room for a busy machine. Asked of the library instead, the latency would
// wait on a sound server that does not answer.
constexpr std::chrono::milliseconds kHeardOutAfterStop{200};

// Never paused: OpenAL Soft's wave driver writes the output to a file, which a pause spoils. Even
// the null driver is paused: its mixer thread wakes every few milliseconds while it runs.
constexpr const char* kDevicesNeverPaused[] = {"Wave File Writer"};

// OpenAL Soft 1.19 reports a lost device through its events, still experimental there
// (AL_SOFTX_events); later versions number them differently, so they are used only under that name.
constexpr const char* kEventsExtension = "AL_SOFTX_events";
constexpr ALenum kEventDisconnected = 0x1227;
using EventProc = void(AL_APIENTRY*)(ALenum type, ALuint object, ALuint param, ALsizei length, const ALchar* message,
                                     void* user);
using EventCallbackProc = void(AL_APIENTRY*)(EventProc callback, void* user);
using EventControlProc = void(AL_APIENTRY*)(ALsizei count, const ALenum* types, ALboolean enable);

// The ALSA library, which OpenAL Soft tries when no sound server answers, prints a line of its own for
// every step that fails; the game says in one line that there is no sound instead.
extern "C" void ignoreAlsaError(const char*, int, const char*, int, const char*, ...)
{}

void quietAlsa()
{
    static const bool quiet = [] {
        // Never unloaded: OpenAL Soft loads the same library and uses it until the process ends.
        void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
        using SetHandler = int (*)(void (*)(const char*, int, const char*, int, const char*, ...));
        auto setHandler = alsa ? reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler")) : nullptr;
        return setHandler && setHandler(ignoreAlsaError) == 0;
    }();
    (void)quiet;
}

void reportNoSound(const std::string& why)
{
    static std::once_flag reported;
    std::call_once(reported, [&why] { std::fprintf(stderr, "vindrel: no sound: %s\n", why.c_str()); });
}

// Once a device has opened, a failure to open another is a loss, which the player reports.
std::atomic<bool> anyDeviceOpened{false};

const char* deviceName(ALCdevice* device)
{
    const char* name = openal::alcIsExtensionPresent(device, "ALC_ENUMERATE_ALL_EXT")
                           ? openal::alcGetString(device, ALC_ALL_DEVICES_SPECIFIER)
                           : openal::alcGetString(device, ALC_DEVICE_SPECIFIER);
    return name ? name : "";
}

bool mayPause(ALCdevice* device)
{
    const char* name = deviceName(device);
    return std::none_of(std::begin(kDevicesNeverPaused), std::end(kDevicesNeverPaused),
                        [name](const char* never) { return std::strcmp(name, never) == 0; });
}

}  // namespace

// Makes the voice's context current on the calling thread for one call, so that plays may come
// from any thread and voices of several players do not get in each other's way.
class OpenAlVoice::CurrentContext {
public:
    explicit CurrentContext(const OpenAlVoice& voice) : setThreadContext_(voice.setThreadContext_)
    {
        if (setThreadContext_)
            setThreadContext_(voice.context_);
    }
    ~CurrentContext()
    {
        if (setThreadContext_)
            setThreadContext_(nullptr);
    }
    CurrentContext(const CurrentContext&) = delete;
    CurrentContext& operator=(const CurrentContext&) = delete;

private:
    PFNALCSETTHREADCONTEXTPROC setThreadContext_;
};

// Set by the library's event thread, read by the player.
struct OpenAlVoice::LossWatch {
    std::atomic<bool> lost{false};
    std::function<void()> onLost;
    // Set once the library reports to this watch; the voice unregisters it through the same call.
    EventCallbackProc setCallback = nullptr;

    static void AL_APIENTRY onEvent(ALenum type, ALuint, ALuint, ALsizei, const ALchar*, void* user)
    {
        auto* watch = static_cast<LossWatch*>(user);
        if (type == kEventDisconnected && !watch->lost.exchange(true) && watch->onLost)
            watch->onLost();
    }
};

// When the last samples the mixer has handed to the device will have been heard. A device paused before
// then holds them (a paused pulse stream keeps what it has not played) and plays them after the next
// resume, glued to the front of the next sound, while the sound they belong to was heard cut.
struct OpenAlVoice::Drain {
    std::mutex mutex;
    Clock::time_point stopsAt;
    // Whether the moment the source stops is known: due soon after a look at a source in time, or seen.
    // Until then a source found stopped has just stopped, as far as anyone knows.
    bool stopKnown = false;

    // After a look at a source that will have mixed its queue `untilStop` from now, if it keeps time.
    void expectStop(Clock::duration untilStop, Clock::time_point now)
    {
        std::lock_guard lock(mutex);
        stopsAt = now + untilStop;
        stopKnown = true;
    }

    // For the pause: whether everything the source played has been heard by now.
    bool heardOut(bool playing, Clock::time_point now)
    {
        std::lock_guard lock(mutex);
        if (playing) {
            stopKnown = false;
            return false;
        }
        if (!stopKnown) {
            stopsAt = now;
            stopKnown = true;
        }
        return now >= stopsAt + kHeardOutAfterStop;
    }
};

std::unique_ptr<OpenAlVoice> OpenAlVoice::open(IdlePause idlePause, std::function<void()> onLost, SoundClock& clock)
{
    std::string why;
    if (!openal::load(&why)) {
        reportNoSound(why);
        return nullptr;
    }
    AlsoftConfig::useForThisProcess();
    quietAlsa();
    ALCdevice* device = openal::alcOpenDevice(nullptr);
    if (!device) {
        if (!anyDeviceOpened)
            reportNoSound("no audio device can be opened");
        return nullptr;
    }
    anyDeviceOpened = true;
    // No effect sends: the game plays its sounds dry, and each of the library's voices would keep
    // filter state for every send (0.8 MB for the default two).
    const ALCint attributes[] = {ALC_FREQUENCY, kSampleRate, ALC_MAX_AUXILIARY_SENDS, 0, 0};
    ALCcontext* context = openal::alcCreateContext(device, attributes);
    if (!context) {
        openal::alcCloseDevice(device);
        return nullptr;
    }
    std::unique_ptr<OpenAlVoice> voice(new OpenAlVoice(device, context, clock));
    if (!voice->setUp(idlePause))
        return nullptr;
    voice->watchForLoss(std::move(onLost));
    return voice;
}

void OpenAlVoice::watchForLoss(std::function<void()> onLost)
{
    lossWatch_ = std::make_unique<LossWatch>();
    lossWatch_->onLost = std::move(onLost);
    CurrentContext use(*this);
    if (!openal::alIsExtensionPresent(kEventsExtension))
        return;  // a lost device is still seen by lost(), at the next sound
    auto setCallback = reinterpret_cast<EventCallbackProc>(openal::alGetProcAddress("alEventCallbackSOFT"));
    auto control = reinterpret_cast<EventControlProc>(openal::alGetProcAddress("alEventControlSOFT"));
    if (!setCallback || !control)
        return;
    lossWatch_->setCallback = setCallback;
    setCallback(&LossWatch::onEvent, lossWatch_.get());
    control(1, &kEventDisconnected, AL_TRUE);
}

bool OpenAlVoice::lost() const
{
    if (lossWatch_ && lossWatch_->lost)
        return true;
    ALCint connected = ALC_TRUE;
    openal::alcGetIntegerv(device_, ALC_CONNECTED, 1, &connected);
    return connected == ALC_FALSE;
}

OpenAlVoice::OpenAlVoice(ALCdevice* device, ALCcontext* context, SoundClock& clock)
    : device_(device), context_(context), clock_(clock)
{
    if (openal::alcIsExtensionPresent(device, "ALC_EXT_thread_local_context")) {
        setThreadContext_ =
            reinterpret_cast<PFNALCSETTHREADCONTEXTPROC>(openal::alcGetProcAddress(device, "alcSetThreadContext"));
    }
    if (!setThreadContext_)
        openal::alcMakeContextCurrent(context);
    if (openal::alcIsExtensionPresent(device, "ALC_SOFT_pause_device")) {
        pauseDevice_ = reinterpret_cast<LPALCDEVICEPAUSESOFT>(openal::alcGetProcAddress(device, "alcDevicePauseSOFT"));
        resumeDevice_ =
            reinterpret_cast<LPALCDEVICERESUMESOFT>(openal::alcGetProcAddress(device, "alcDeviceResumeSOFT"));
    }
}

bool OpenAlVoice::setUp(IdlePause idlePause)
{
    {
        CurrentContext use(*this);
        openal::alGetError();
        openal::alGenSources(1, &source_);
        openal::alGenBuffers(1, &gapBuffer_);
        const std::vector<int16_t> silence(kGapSamples, 0);
        openal::alBufferData(gapBuffer_, AL_FORMAT_MONO16, silence.data(), ALsizei(silence.size() * sizeof(int16_t)),
                             kSampleRate);
        if (openal::alGetError() != AL_NO_ERROR)
            return false;
    }
    if (pauseDevice_ && resumeDevice_ && (idlePause == IdlePause::OnAnyDriver || mayPause(device_))) {
        drain_ = std::make_shared<Drain>();
        // Both may outlive this voice, if the library never returns from one of them.
        auto pauseUnlessPlaying = [pause = pauseDevice_, device = device_, context = context_,
                                   setContext = setThreadContext_, source = source_,
                                   drain = drain_, clock = &clock_](DeviceSleep::PauseFor why) {
            // A device is never put to sleep with samples still to play or to be heard, even late ones.
            if (setContext)
                setContext(context);
            ALint state = AL_STOPPED;
            openal::alGetSourcei(source, AL_SOURCE_STATE, &state);
            if (setContext)
                setContext(nullptr);
            const bool playing = state == AL_PLAYING;
            if (why == DeviceSleep::PauseFor::Sleep ? !drain->heardOut(playing, clock->now())
                                                    : playing)
                return false;
            pause(device);
            return true;
        };
        sleep_ = std::make_unique<DeviceSleep>(pauseUnlessPlaying,
                                               [resume = resumeDevice_, device = device_] { resume(device); }, clock_);
    }
    return true;
}

OpenAlVoice::~OpenAlVoice()
{
    // A pause or resume that never returned still holds the device; closing it would hang as well.
    // The library may still report a loss then, so what it reports to stays.
    if (sleep_ && !sleep_->finish()) {
        (void)lossWatch_.release();
        return;
    }
    {
        CurrentContext use(*this);
        if (source_) {
            openal::alSourceStop(source_);
            openal::alDeleteSources(1, &source_);
        }
        for (const auto& [index, sound] : sounds_)
            openal::alDeleteBuffers(1, &sound.buffer);
        if (gapBuffer_)
            openal::alDeleteBuffers(1, &gapBuffer_);
        if (lossWatch_ && lossWatch_->setCallback)
            lossWatch_->setCallback(nullptr, nullptr);
    }
    if (!setThreadContext_)
        openal::alcMakeContextCurrent(nullptr);
    openal::alcDestroyContext(context_);
    openal::alcCloseDevice(device_);
}

void OpenAlVoice::load(int index, std::span<const int16_t> samples)
{
    CurrentContext use(*this);
    Sound sound;
    sound.length = int64_t(samples.size());
    openal::alGenBuffers(1, &sound.buffer);
    openal::alBufferData(sound.buffer, AL_FORMAT_MONO16, samples.data(), ALsizei(samples.size_bytes()), kSampleRate);
    if (auto old = sounds_.find(index); old != sounds_.end())
        openal::alDeleteBuffers(1, &old->second.buffer);
    sounds_[index] = sound;
}

void OpenAlVoice::enqueue(int index)
{
    CurrentContext use(*this);
    // A run that has played out to its end shows a device that plays, even if nobody saw it move.
    if (!hasPlayed_ && streamEnd_ > 0 && sourceState() != AL_PLAYING && !lost())
        hasPlayed_ = true;
    soundIndex_ = index;
    restartsLeft_ = kRestartsPerSound;
    const bool freshRun = wakeDevice();
    if (!freshRun && sourceState() == AL_PLAYING) {
        reclaimPlayed();
        appendSound();
        // The previous silence may have run out between the two calls; the source then stopped
        // without our buffers.
        if (sourceState() != AL_PLAYING)
            restartWithSound();
    } else {
        restartWithSound();
    }
}

SoundProgress OpenAlVoice::progress(Clock::time_point now)
{
    CurrentContext use(*this);
    watchDevice(now, false);
    SoundProgress progress = timeline_.progressOf(soundStart_, soundEnd_, now);
    progress.lookAgainAt = std::min(progress.lookAgainAt, now + kPollInterval);
    return progress;
}

// Returns whether the sound has to start a fresh run: what was queued before was not heard in time.
bool OpenAlVoice::wakeDevice()
{
    if (!sleep_)
        return stalled_;
    // Dropped before the device runs again rather than heard late.
    if (stalled_ || sleep_->asleep())
        clearQueue();
    const DeviceSleep::Waking waking = sleep_->wake(stalled_ ? DeviceSleep::Restart::Yes : DeviceSleep::Restart::No);
    return stalled_ || waking.slept;
}

void OpenAlVoice::watchDevice(Clock::time_point now, bool soundOver)
{
    // Offset first: a source seen playing afterwards was playing when the offset was read.
    ALint offset = 0;
    openal::alGetSourcei(source_, AL_SAMPLE_OFFSET, &offset);
    const bool playing = sourceState() == AL_PLAYING;
    if (playing)
        furthestSeen_ = std::max(furthestSeen_, queueStart_ + offset);
    hasPlayed_ = hasPlayed_ || furthestSeen_ > 0;

    // Stopped before it reached our sound: the queue ran dry just as the sound was appended. Once the
    // sound's time is over, a stopped source has simply been played while nobody looked.
    if (!soundOver && !playing && restartsLeft_ > 0 && furthestSeen_ <= soundStart_) {
        --restartsLeft_;
        restartWithSound();
        return;
    }

    const int64_t played = playing ? queueStart_ + offset : streamEnd_;
    const int64_t due = std::min(timeline_.position(now), streamEnd_);
    if (due - played > kStallSamples) {
        // A sound server may take its time over a new stream (a quarter of a second and more on a null
        // sink): a device that has not played yet is treated as stopped, but not reported as such.
        if (!stalled_ && hasPlayed_)
            std::fputs("vindrel: the sound device has stopped playing; the game goes on silently\n", stderr);
        stalled_ = true;
    } else if (soundOver && (!playing || furthestSeen_ > soundStart_)) {
        stalled_ = false;  // the device has played this sound in time
    }
}

void OpenAlVoice::stop()
{
    CurrentContext use(*this);
    clearQueue();
    restartsLeft_ = 0;
}

void OpenAlVoice::rest()
{
    CurrentContext use(*this);
    const Clock::time_point now = clock_.now();
    watchDevice(now, true);
    if (drain_) {
        // A source in time stops once the rest of its queue has been mixed.
        ALint offset = 0;
        openal::alGetSourcei(source_, AL_SAMPLE_OFFSET, &offset);
        const bool playing = sourceState() == AL_PLAYING;
        const int64_t left = playing ? std::max<int64_t>(0, streamEnd_ - (queueStart_ + offset)) : 0;
        drain_->expectStop(std::chrono::duration_cast<Clock::duration>(samplesToDuration(left)), now);
    }
    if (sleep_)
        sleep_->sleepAt(now + kRestBeforePause);
}

bool OpenAlVoice::paused() const
{
    return sleep_ && sleep_->asleep();
}

bool OpenAlVoice::sourcePlaying() const
{
    CurrentContext use(*this);
    return sourceState() == AL_PLAYING;
}

int OpenAlVoice::mixesPerSecond() const
{
    ALCint refresh = 0;
    openal::alcGetIntegerv(device_, ALC_REFRESH, 1, &refresh);
    return refresh;
}

ALint OpenAlVoice::sourceState() const
{
    ALint state = AL_STOPPED;
    openal::alGetSourcei(source_, AL_SOURCE_STATE, &state);
    return state;
}

void OpenAlVoice::append(ALuint buffer, int64_t length)
{
    openal::alSourceQueueBuffers(source_, 1, &buffer);
    queuedLengths_.push_back(length);
    streamEnd_ += length;
}

void OpenAlVoice::appendSound()
{
    const Sound sound = sounds_[soundIndex_];
    soundStart_ = streamEnd_;
    soundEnd_ = soundStart_ + sound.length;
    append(sound.buffer, sound.length);
    append(gapBuffer_, kGapSamples);
}

void OpenAlVoice::reclaimPlayed()
{
    ALint processed = 0;
    openal::alGetSourcei(source_, AL_BUFFERS_PROCESSED, &processed);
    for (; processed > 0 && !queuedLengths_.empty(); --processed) {
        ALuint buffer = 0;
        openal::alSourceUnqueueBuffers(source_, 1, &buffer);
        queueStart_ += queuedLengths_.front();
        queuedLengths_.pop_front();
    }
}

void OpenAlVoice::clearQueue()
{
    // A stopped source counts every queued buffer as played and would start again from the first.
    openal::alSourceStop(source_);
    openal::alSourcei(source_, AL_BUFFER, 0);
    queuedLengths_.clear();
    queueStart_ = 0;
    streamEnd_ = 0;
}

void OpenAlVoice::startRun(Clock::time_point now)
{
    openal::alSourcePlay(source_);
    timeline_.restart(now);
    furthestSeen_ = 0;
}

void OpenAlVoice::restartWithSound()
{
    clearQueue();
    appendSound();
    startRun(clock_.now());
}
