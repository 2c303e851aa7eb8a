#pragma once

#include "engine/GameTypes.h"

#include <array>
#include <cstdint>
#include <optional>

// The game's four tones as compiled into it, read the way the game reads them.
struct ToneSamples {
    int sampleRate = 0;         // as the file states it
    int64_t length = 0;         // samples
    int64_t leadingZeros = 0;   // silent samples at the start ...
    int64_t trailingZeros = 0;  // ... and at the end, which a capture cannot tell from the gap
};

inline double lengthMs(const ToneSamples& tone)
{
    return 1000.0 * double(tone.length) / tone.sampleRate;
}

// Nothing when a tone is missing or damaged.
std::optional<std::array<ToneSamples, kToneCount>> readToneSamples();
