/*
 * Provides the platform's voice by forwarding to OpenAlVoice.
 */
#include "platform/sound/DeviceVoice.h"

#include "platform/sound/AlsoftConfig.h"
#include "platform/sound/OpenAlVoice.h"

namespace deviceVoice {

void prepareProcess()
{
    AlsoftConfig::useForThisProcess();
}

std::unique_ptr<Voice> open(std::function<void()> onLost, SoundClock& clock)
{
    // With this policy the null driver may still be paused when idle; "Wave File Writer" is not.
    return OpenAlVoice::open(OpenAlVoice::IdlePause::ExceptOnSilentDrivers, std::move(onLost), clock);
}

}  // namespace deviceVoice
