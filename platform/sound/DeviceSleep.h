#pragma once

#include "platform/sound/SoundClock.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>

// Lets the audio device sleep once it has rested for a while, and wakes it for the next sound. The
// pause and the resume run on a thread of their own: inside the audio library they may take long,
// or, while a sound server does not answer, not return at all, and the thread that plays must never
// wait on them for more than a moment. The thread sleeps without a timeout while nothing is due, so
// a resting device causes no wake-ups.
class DeviceSleep {
public:
    using time_point = SoundClock::time_point;

    // How long a wake waits for a pause or resume in flight before the sound goes ahead without it.
    static constexpr std::chrono::milliseconds kPatience{50};

    // How long finishing waits for a pause or resume in flight.
    static constexpr std::chrono::seconds kFinishBound{2};

    // A device that still has something to play when its sleep is due is asked again this much later.
    static constexpr std::chrono::milliseconds kStillPlayingRetry{100};

    // Why a pause is called: a device that is to sleep must have played and been heard out; one paused
    // to be restarted at once is paused whatever it holds.
    enum class PauseFor { Sleep, Restart };

    // `pause` pauses the device unless it still has something to play (for a sleep), and says whether it did.
    // Both run on the sleep's thread; they may outlive this object (see finish), so they must not
    // refer to it or to anything that may go before the device. Every wait is on `clock`, which must
    // outlive the sleep's thread (the steady clock does).
    DeviceSleep(std::function<bool(PauseFor)> pause, std::function<void()> resume,
                SoundClock& clock = SoundClock::steady());
    ~DeviceSleep();

    DeviceSleep(const DeviceSleep&) = delete;
    DeviceSleep& operator=(const DeviceSleep&) = delete;

    // The device may sleep from `deadline` on, unless it is woken before.
    void sleepAt(time_point deadline);

    struct Waking {
        // A pause has begun since the previous wake: what the device held then was never played.
        bool slept = false;
        // The device runs; false while a pause or resume is stuck in the audio library.
        bool running = false;
    };
    enum class Restart {
        No,
        Yes,  // pause and resume a running device, to get one that has stopped playing going again
    };
    // The device is wanted running from now on: a pending sleep is cancelled, and a device that sleeps,
    // or is falling asleep right now, is resumed. Waits at most kPatience for it.
    Waking wake(Restart restart = Restart::No);

    // Whether the device sleeps (a pause has returned and no resume has since).
    bool asleep() const;

    // Ends the thread, leaving the device as it is. False when a pause or resume still had not returned
    // after kFinishBound: the thread is then left to end by itself, and the device must stay open,
    // since that call still uses it. Called by the destructor if not before.
    bool finish();

private:
    struct Shared;
    static void run(const std::shared_ptr<Shared>& shared);

    std::shared_ptr<Shared> shared_;
    std::thread thread_;
    uint64_t pausesSeen_ = 0;
    bool finished_ = false;
    bool ended_ = false;
};
