#pragma once

#include "platform/sound/SampleTime.h"
#include "platform/sound/SoundClock.h"
#include "platform/sound/WaveFile.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <vector>

class DeviceKeeper;
class Voice;

// The game's five sounds. Beep1 is the sound of tone 0 ... Beep4 of tone 3.
enum class SoundId { Beep1, Beep2, Beep3, Beep4, Buzzer };
inline constexpr int kSoundCount = 5;

enum class SoundOutput {
    Device,  // the default audio device, or silence when none can be opened
    Silent,  // never opens a device
};

// Opening a device can take a sound server's round trips; a program may want its window first.
enum class DeviceOpening {
    Now,        // in the constructor
    OnRequest,  // in openDevice, or else in the first call that needs the device
};

// Plays the game's sounds synchronously. One play at a time: a play returns when its sound has been
// played to the end. Two plays in a row are separated by a constant gap of silence (kGapBetweenSounds,
// 20 ms) that belongs to the play before, so that a repeated tone is heard, and seen, twice.
// Without a device every play is silent and takes exactly as long as with one. The device is opened,
// closed, and opened again when lost, on a thread of its own: a play never waits on a sound server
// beyond a moment, and is silent while no device is ready.
class SoundPlayer {
public:
    // How long a play waits for a device whose opening has just begun.
    static constexpr std::chrono::milliseconds kOpeningPatience{40};

    // Starts opening the platform's audio device (on Linux OpenAL Soft, whose ALSOFT_DRIVERS chooses
    // its backend), at once or when openDevice is called. Never throws for a missing device. Opening
    // now sets the environment as openDevice does. Sounds are timed, and every wait is, on `clock`, which
    // must outlive the player's threads (the steady clock does).
    explicit SoundPlayer(SoundOutput output = SoundOutput::Device, DeviceOpening opening = DeviceOpening::Now,
                         SoundClock& clock = SoundClock::steady());
    // Precondition: no play is running on another thread. Never waits on a sound server for long:
    // a device still opening or closing is left to its thread.
    ~SoundPlayer();

    SoundPlayer(const SoundPlayer&) = delete;
    SoundPlayer& operator=(const SoundPlayer&) = delete;

    // Reads a sound's samples: nothing when it is missing or damaged.
    using SoundReader = std::function<std::optional<PcmSound>()>;

    // Registers a sound; call it before the sound is first played. The player keeps no samples of
    // its own beside its voice's (the audio library's copy): it reads them at once, and again for
    // each device opened anew. A missing or damaged sound plays as silence lasting
    // `fallbackDuration`. A sound never loaded plays nothing and returns at once.
    void load(SoundId id, SoundReader read, std::chrono::microseconds fallbackDuration);
    // A sound already in memory, which the player then keeps.
    void load(SoundId id, std::optional<PcmSound> sound, std::chrono::microseconds fallbackDuration);
    // Starts opening the device unless that has begun. Sets the process environment for the audio
    // library (deviceVoice::prepareProcess), so call it while no other thread reads the environment.
    void openDevice();
    // Whether plays go to a device, once an opening in flight is over. May wait for a sound server's
    // time-out: not for a thread that must answer the user.
    bool hasDevice();
    // The clock the sounds are timed on, for pauses that belong with them.
    SoundClock& clock() const { return clock_; }

    // Plays one sound to its end on the calling thread, from any thread; concurrent plays wait for
    // each other. Calls onStart when the sound's first sample starts to play (after what is left of
    // the gap behind the previous sound) and onEnd when its last sample has been played, both on the
    // calling thread, and returns right after onEnd, leaving the gap to play on.
    // A stop request ends the sound at once; onEnd is still called if onStart was, so a lamp lit in
    // onStart is always darkened in onEnd. A play requested to stop before it starts does nothing.
    // The callbacks must not call play.
    void play(SoundId id, std::stop_token stop = {}, std::function<void()> onStart = {},
              std::function<void()> onEnd = {});

    // Whether a player was destroyed while a call of the audio library was stuck (a sound server that
    // stopped answering): the program should then end without the library's clean-up (std::_Exit),
    // which would pull the library out from under that call.
    static bool callsLeftInTheAudioLibrary();

private:
    enum class Waiting { Briefly, UntilSettled };
    // With mutex_ held: the voice to play on, a freshly opened device's if there is one.
    Voice& voice(Waiting waiting);
    void use(std::unique_ptr<Voice> voice);

    SoundClock& clock_;
    std::once_flag openingStarted_;
    std::unique_ptr<DeviceKeeper> keeper_;  // none for silent output
    std::mutex mutex_;
    std::unique_ptr<Voice> voice_;
    struct Sound {
        SoundReader read;
        int64_t fallbackSamples = 0;
        std::vector<int16_t> samples() const;
    };
    std::map<SoundId, Sound> sounds_;
};
