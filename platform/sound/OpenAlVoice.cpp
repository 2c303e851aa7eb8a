#include "platform/sound/OpenAlVoice.h"

#include "platform/sound/AlsoftConfig.h"
#include "platform/sound/OpenAlLibrary.h"
#include "platform/sound/SampleTime.h"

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

// Never paused: OpenAL Soft's wave driver writes the output to a file, which a pause spoils. Even
// the null driver is paused: its mixer thread wakes every few milliseconds while it runs.
constexpr const char* kDevicesNeverPaused[] = {"Wave File Writer"};

// OpenAL Soft 1.19 reports a lost device through its events, still experimental there
// (AL_SOFTX_events); later versions number them differently, so they are used only under that name.
constexpr const char* kEventsExtension = "AL_SOFTX_events";
constexpr ALenum kEventDisconnected = 0x1227;
using EventProc = void(AL_APIENTRY*)(ALenum type, ALuint object, ALuint param, ALsizei length,
                                     const ALchar* message, void* user);
using EventCallbackProc = void(AL_APIENTRY*)(EventProc callback, void* user);
using EventControlProc = void(AL_APIENTRY*)(ALsizei count, const ALenum* types, ALboolean enable);

// The ALSA library, which OpenAL Soft tries when no sound server answers, prints a line of its own for
// every step that fails; the game says in one line that there is no sound instead.
extern "C" void ignoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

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

} // namespace

// Makes the voice's context current on the calling thread for one call, so that plays may come
// from any thread and voices of several players do not get in each other's way.
class OpenAlVoice::CurrentContext {
public:
    explicit CurrentContext(const OpenAlVoice& voice) : mSetThreadContext(voice.mSetThreadContext)
    {
        if (mSetThreadContext)
            mSetThreadContext(voice.mContext);
    }
    ~CurrentContext()
    {
        if (mSetThreadContext)
            mSetThreadContext(nullptr);
    }
    CurrentContext(const CurrentContext&) = delete;
    CurrentContext& operator=(const CurrentContext&) = delete;

private:
    PFNALCSETTHREADCONTEXTPROC mSetThreadContext;
};

// Set by the library's event thread, read by the player.
struct OpenAlVoice::LossWatch {
    std::atomic<bool> lost{false};
    std::function<void()> onLost;

    static void AL_APIENTRY onEvent(ALenum type, ALuint, ALuint, ALsizei, const ALchar*, void* user)
    {
        auto* watch = static_cast<LossWatch*>(user);
        if (type == kEventDisconnected && !watch->lost.exchange(true) && watch->onLost)
            watch->onLost();
    }
};

std::unique_ptr<OpenAlVoice> OpenAlVoice::open(IdlePause idlePause, std::function<void()> onLost)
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
    const ALCint attributes[] = {ALC_FREQUENCY, kSampleRate, 0};
    ALCcontext* context = openal::alcCreateContext(device, attributes);
    if (!context) {
        openal::alcCloseDevice(device);
        return nullptr;
    }
    std::unique_ptr<OpenAlVoice> voice(new OpenAlVoice(device, context));
    if (!voice->setUp(idlePause))
        return nullptr;
    voice->watchForLoss(std::move(onLost));
    return voice;
}

void OpenAlVoice::watchForLoss(std::function<void()> onLost)
{
    mLossWatch = std::make_unique<LossWatch>();
    mLossWatch->onLost = std::move(onLost);
    CurrentContext use(*this);
    if (!openal::alIsExtensionPresent(kEventsExtension))
        return;  // a lost device is still seen by lost(), at the next sound
    auto setCallback = reinterpret_cast<EventCallbackProc>(openal::alGetProcAddress("alEventCallbackSOFT"));
    auto control = reinterpret_cast<EventControlProc>(openal::alGetProcAddress("alEventControlSOFT"));
    if (!setCallback || !control)
        return;
    setCallback(&LossWatch::onEvent, mLossWatch.get());
    control(1, &kEventDisconnected, AL_TRUE);
}

bool OpenAlVoice::lost() const
{
    if (mLossWatch && mLossWatch->lost)
        return true;
    ALCint connected = ALC_TRUE;
    openal::alcGetIntegerv(mDevice, ALC_CONNECTED, 1, &connected);
    return connected == ALC_FALSE;
}

OpenAlVoice::OpenAlVoice(ALCdevice* device, ALCcontext* context) : mDevice(device), mContext(context)
{
    if (openal::alcIsExtensionPresent(device, "ALC_EXT_thread_local_context")) {
        mSetThreadContext = reinterpret_cast<PFNALCSETTHREADCONTEXTPROC>(
            openal::alcGetProcAddress(device, "alcSetThreadContext"));
    }
    if (!mSetThreadContext)
        openal::alcMakeContextCurrent(context);
    if (openal::alcIsExtensionPresent(device, "ALC_SOFT_pause_device")) {
        mPauseDevice = reinterpret_cast<LPALCDEVICEPAUSESOFT>(openal::alcGetProcAddress(device, "alcDevicePauseSOFT"));
        mResumeDevice = reinterpret_cast<LPALCDEVICERESUMESOFT>(openal::alcGetProcAddress(device, "alcDeviceResumeSOFT"));
    }
}

bool OpenAlVoice::setUp(IdlePause idlePause)
{
    {
        CurrentContext use(*this);
        openal::alGetError();
        openal::alGenSources(1, &mSource);
        openal::alGenBuffers(1, &mGapBuffer);
        const std::vector<int16_t> silence(kGapSamples, 0);
        openal::alBufferData(mGapBuffer, AL_FORMAT_MONO16, silence.data(), ALsizei(silence.size() * sizeof(int16_t)),
                     kSampleRate);
        if (openal::alGetError() != AL_NO_ERROR)
            return false;
    }
    if (mPauseDevice && mResumeDevice && (idlePause == IdlePause::OnAnyDriver || mayPause(mDevice))) {
        // Both may outlive this voice, if the library never returns from one of them.
        auto pauseUnlessPlaying = [pause = mPauseDevice, device = mDevice, context = mContext,
                                   setContext = mSetThreadContext, source = mSource] {
            // A device is never put to sleep with samples still to play, even late ones.
            if (setContext)
                setContext(context);
            ALint state = AL_STOPPED;
            openal::alGetSourcei(source, AL_SOURCE_STATE, &state);
            if (setContext)
                setContext(nullptr);
            if (state == AL_PLAYING)
                return false;
            pause(device);
            return true;
        };
        mSleep = std::make_unique<DeviceSleep>(pauseUnlessPlaying,
                                               [resume = mResumeDevice, device = mDevice] { resume(device); });
    }
    return true;
}

OpenAlVoice::~OpenAlVoice()
{
    // A pause or resume that never returned still holds the device; closing it would hang as well.
    // The library may still report a loss then, so what it reports to stays.
    if (mSleep && !mSleep->finish()) {
        (void)mLossWatch.release();
        return;
    }
    {
        CurrentContext use(*this);
        if (mSource) {
            openal::alSourceStop(mSource);
            openal::alDeleteSources(1, &mSource);
        }
        for (const auto& [index, sound] : mSounds)
            openal::alDeleteBuffers(1, &sound.buffer);
        if (mGapBuffer)
            openal::alDeleteBuffers(1, &mGapBuffer);
        if (mLossWatch && openal::alIsExtensionPresent(kEventsExtension)) {
            if (auto setCallback = reinterpret_cast<EventCallbackProc>(openal::alGetProcAddress("alEventCallbackSOFT")))
                setCallback(nullptr, nullptr);
        }
    }
    if (!mSetThreadContext)
        openal::alcMakeContextCurrent(nullptr);
    openal::alcDestroyContext(mContext);
    openal::alcCloseDevice(mDevice);
}

void OpenAlVoice::load(int index, std::span<const int16_t> samples)
{
    CurrentContext use(*this);
    Sound sound;
    sound.length = int64_t(samples.size());
    openal::alGenBuffers(1, &sound.buffer);
    openal::alBufferData(sound.buffer, AL_FORMAT_MONO16, samples.data(), ALsizei(samples.size_bytes()), kSampleRate);
    if (auto old = mSounds.find(index); old != mSounds.end())
        openal::alDeleteBuffers(1, &old->second.buffer);
    mSounds[index] = sound;
}

void OpenAlVoice::enqueue(int index)
{
    CurrentContext use(*this);
    // A run that has played out to its end shows a device that plays, even if nobody saw it move.
    if (!mHasPlayed && mStreamEnd > 0 && sourceState() != AL_PLAYING && !lost())
        mHasPlayed = true;
    mSoundIndex = index;
    mRestartsLeft = kRestartsPerSound;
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
    SoundProgress progress = mTimeline.progressOf(mSoundStart, mSoundEnd, now);
    progress.lookAgainAt = std::min(progress.lookAgainAt, now + kPollInterval);
    return progress;
}

// Returns whether the sound has to start a fresh run: what was queued before was not heard in time.
bool OpenAlVoice::wakeDevice()
{
    if (!mSleep)
        return mStalled;
    // Dropped before the device runs again rather than heard late.
    if (mStalled || mSleep->asleep())
        clearQueue();
    const DeviceSleep::Waking waking = mSleep->wake(mStalled ? DeviceSleep::Restart::Yes : DeviceSleep::Restart::No);
    return mStalled || waking.slept;
}

void OpenAlVoice::watchDevice(Clock::time_point now, bool soundOver)
{
    // Offset first: a source seen playing afterwards was playing when the offset was read.
    ALint offset = 0;
    openal::alGetSourcei(mSource, AL_SAMPLE_OFFSET, &offset);
    const bool playing = sourceState() == AL_PLAYING;
    if (playing)
        mFurthestSeen = std::max(mFurthestSeen, mQueueStart + offset);
    mHasPlayed = mHasPlayed || mFurthestSeen > 0;

    // Stopped before it reached our sound: the queue ran dry just as the sound was appended. Once the
    // sound's time is over, a stopped source has simply been played while nobody looked.
    if (!soundOver && !playing && mRestartsLeft > 0 && mFurthestSeen <= mSoundStart) {
        --mRestartsLeft;
        restartWithSound();
        return;
    }

    const int64_t played = playing ? mQueueStart + offset : mStreamEnd;
    const int64_t due = std::min(mTimeline.position(now), mStreamEnd);
    if (due - played > kStallSamples) {
        // A sound server may take its time over a new stream (a quarter of a second and more on a null
        // sink): a device that has not played yet is treated as stopped, but not reported as such.
        if (!mStalled && mHasPlayed)
            std::fputs("vindrel: the sound device has stopped playing; the game goes on silently\n", stderr);
        mStalled = true;
    } else if (soundOver && (!playing || mFurthestSeen > mSoundStart)) {
        mStalled = false;  // the device has played this sound in time
    }
}

void OpenAlVoice::stop()
{
    CurrentContext use(*this);
    clearQueue();
    mRestartsLeft = 0;
}

void OpenAlVoice::rest()
{
    CurrentContext use(*this);
    const Clock::time_point now = Clock::now();
    watchDevice(now, true);
    if (mSleep)
        mSleep->sleepAt(now + kRestBeforePause);
}

bool OpenAlVoice::paused() const
{
    return mSleep && mSleep->asleep();
}

bool OpenAlVoice::sourcePlaying() const
{
    CurrentContext use(*this);
    return sourceState() == AL_PLAYING;
}

int OpenAlVoice::mixesPerSecond() const
{
    ALCint refresh = 0;
    openal::alcGetIntegerv(mDevice, ALC_REFRESH, 1, &refresh);
    return refresh;
}

ALint OpenAlVoice::sourceState() const
{
    ALint state = AL_STOPPED;
    openal::alGetSourcei(mSource, AL_SOURCE_STATE, &state);
    return state;
}

void OpenAlVoice::append(ALuint buffer, int64_t length)
{
    openal::alSourceQueueBuffers(mSource, 1, &buffer);
    mQueuedLengths.push_back(length);
    mStreamEnd += length;
}

void OpenAlVoice::appendSound()
{
    const Sound sound = mSounds[mSoundIndex];
    mSoundStart = mStreamEnd;
    mSoundEnd = mSoundStart + sound.length;
    append(sound.buffer, sound.length);
    append(mGapBuffer, kGapSamples);
}

void OpenAlVoice::reclaimPlayed()
{
    ALint processed = 0;
    openal::alGetSourcei(mSource, AL_BUFFERS_PROCESSED, &processed);
    for (; processed > 0 && !mQueuedLengths.empty(); --processed) {
        ALuint buffer = 0;
        openal::alSourceUnqueueBuffers(mSource, 1, &buffer);
        mQueueStart += mQueuedLengths.front();
        mQueuedLengths.pop_front();
    }
}

void OpenAlVoice::clearQueue()
{
    // A stopped source counts every queued buffer as played and would start again from the first.
    openal::alSourceStop(mSource);
    openal::alSourcei(mSource, AL_BUFFER, 0);
    mQueuedLengths.clear();
    mQueueStart = 0;
    mStreamEnd = 0;
}

void OpenAlVoice::startRun(Clock::time_point now)
{
    openal::alSourcePlay(mSource);
    mTimeline.restart(now);
    mFurthestSeen = 0;
}

void OpenAlVoice::restartWithSound()
{
    clearQueue();
    appendSound();
    startRun(Clock::now());
}
