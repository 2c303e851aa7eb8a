#pragma once

#include "platform/sound/SoundClock.h"
#include "platform/sound/Voice.h"

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

// Opens the audio device on a thread of its own, opens it again when it is lost, and closes the
// devices that are done with. With a sound server that does not answer, each of these can take up
// to half a minute inside the audio library; the thread that plays never waits for them beyond a
// moment, and plays silently meanwhile. Standard error gets one line when a device that played is
// lost and one when a device is back.
class DeviceKeeper {
public:
    // Opens a voice on the device, or nothing when none can be opened; may take long. The voice
    // calls `onLost`, from any thread, when its device is lost.
    using Opener = std::function<std::unique_ptr<Voice>(std::function<void()> onLost)>;

    // A device that stays away is tried again this often (after a loss, until it is back; after a
    // failed first opening, while sounds keep asking for it).
    static constexpr std::chrono::seconds kRetryInterval{1};
    // How long finishing waits for an opening in flight before leaving it to its thread, and for the
    // closing of devices, which ends in a moment unless the sound server has stopped answering.
    static constexpr std::chrono::milliseconds kFinishBound{200};
    static constexpr std::chrono::seconds kClosingBound{2};

    // Every wait is on `clock`, which must outlive the keeper's thread (the steady clock does).
    explicit DeviceKeeper(Opener opener, SoundClock& clock = SoundClock::steady());
    ~DeviceKeeper();

    DeviceKeeper(const DeviceKeeper&) = delete;
    DeviceKeeper& operator=(const DeviceKeeper&) = delete;

    // A device is wanted: opens one unless one is open or opening, or the last try was less than
    // kRetryInterval ago (then it is tried once that has passed).
    void request();
    // The device in use is gone: a new one is opened, and tried again until one opens.
    void reportLost();
    // The voice opened since the last take, if any. Waits for an opening in flight, but never longer
    // than until `patience` after that opening began.
    std::unique_ptr<Voice> take(std::chrono::milliseconds patience);
    // Waits until no opening is wanted or in flight (for tests and tools: it may take a sound
    // server's time-out), then takes the voice as take does.
    std::unique_ptr<Voice> takeWhenSettled();
    // Closes the voice on the keeper's thread.
    void retire(std::unique_ptr<Voice> voice);

    // Whether a keeper's thread was left inside the audio library (see kFinishBound). The library's
    // own clean-up at the process's exit would pull it out from under that call, so a normal exit
    // first waits a few seconds for such calls.
    static bool callsLeftRunning();

private:
    struct Shared;
    static void run(const std::shared_ptr<Shared>& shared, const Opener& opener);


    std::shared_ptr<Shared> shared_;
    std::thread thread_;
};
