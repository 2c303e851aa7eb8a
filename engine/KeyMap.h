#pragma once

#include "GameTypes.h"

#include <array>
#include <optional>

// The eight tone keys, two per lamp so that players can share one keyboard.
// Only these lower-case characters count: Shift or Caps Lock make them
// ordinary characters.
struct ToneKey {
    char32_t character;
    Tone tone;
};

inline constexpr std::array<ToneKey, 8> kToneKeys{{
    {U'q', 0},
    {U'r', 0},
    {U'c', 1},
    {U'f', 1},
    {U'g', 2},
    {U'm', 2},
    {U'p', 3},
    {U't', 3},
}};

constexpr std::optional<Tone> toneForKey(char32_t character)
{
    for (const ToneKey& key : kToneKeys) {
        if (key.character == character)
            return key.tone;
    }
    return std::nullopt;
}
