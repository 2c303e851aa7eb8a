#include "platform/sound/DeviceVoice.h"

#include "platform/sound/WaveOutVoice.h"

#include <atomic>
#include <cstdio>

namespace {

// Once a device has opened, a failure to open another is a loss, which the player reports.
std::atomic<bool> anyDeviceOpened{false};
std::atomic<bool> noSoundReported{false};

}  // namespace

namespace deviceVoice {

// The Windows multimedia service needs no set-up of the process.
void prepareProcess() {}

std::unique_ptr<Voice> open(std::function<void()> onLost, SoundClock& clock)
{
    std::unique_ptr<Voice> voice = WaveOutVoice::open(std::move(onLost), clock);
    if (voice)
        anyDeviceOpened = true;
    else if (!anyDeviceOpened && !noSoundReported.exchange(true))
        std::fputs("vindrel: no sound: no audio device can be opened\n", stderr);
    return voice;
}

}  // namespace deviceVoice
