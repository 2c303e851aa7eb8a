#pragma once

#include "platform/sound/SoundPlayer.h"
#include "platform/sound/WaveFile.h"

#include <cstddef>
#include <optional>
#include <string>

namespace gameTones {

// The game's four tones as its resources hold them, in samples at 44.1 kHz.
struct Tone {
    SoundId id;
    const char* file;
    size_t samples;
};
inline constexpr Tone kTones[] = {
    {SoundId::Beep1, "BEEP1.wav", 8812},
    {SoundId::Beep2, "BEEP2.wav", 9033},
    {SoundId::Beep3, "BEEP3.wav", 9067},
    {SoundId::Beep4, "BEEP4.wav", 8551},
};

// Reads one of the game's sound files from the source tree; nothing, with `why`, when it cannot.
std::optional<PcmSound> read(const char* file, std::string* why);

}  // namespace gameTones
