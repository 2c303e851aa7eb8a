#pragma once

#include "engine/GameTypes.h"

#include <array>

// Top-left corners of the 32 x 32 lamp squares in client coordinates, by tone.
// They follow the photograph, so they are not on a regular grid.
struct LampPosition {
    int x;
    int y;
};

inline constexpr int kLampSize = 32;

inline constexpr std::array<LampPosition, kToneCount> ButtonPositions{{
    {184, 180},  // 0: top-left, yellow
    {185, 304},  // 1: bottom-left, blue
    {309, 303},  // 2: bottom-right, orange
    {308, 179},  // 3: top-right, red
}};
