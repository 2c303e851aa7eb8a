#pragma once

#include "platform/sound/SoundClock.h"
#include "platform/sound/Voice.h"

#include <functional>
#include <memory>

// The platform's audio device behind the voice seam.
namespace deviceVoice {

// Sets the process up for the audio library, once; call it while no other thread reads the environment.
void prepareProcess();
// Opens the default device, or nothing when none can be opened; may take long (a sound server's round
// trips). `onLost` is called, from any thread, when the device is lost. The voice times its sounds on
// `clock`.
std::unique_ptr<Voice> open(std::function<void()> onLost, SoundClock& clock);

}  // namespace deviceVoice
