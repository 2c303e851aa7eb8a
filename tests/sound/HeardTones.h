#pragma once

#include <cstdint>
#include <span>
#include <vector>

// Finds a known tone in a recording of what a sink played, sample by sample. The recording may be
// scaled (the mixer pans a mono sound), so a recorded sample counts as the tone's when it is loud and
// has the sign of the tone's sample at that place; the tone must be loud at every sample and its sign
// pattern must not repeat, so that a tone shifted by any number of samples no longer matches.
namespace heard {

// Samples quieter than this, either way, are silence.
inline constexpr int kLoud = 2000;

// A square wave of `samples` whose half-periods vary (5 to 44 samples, from a fixed seed), at
// `amplitude`: loud at every sample, and no stretch of it looks like another.
std::vector<int16_t> markedTone(size_t samples, int16_t amplitude = 8000);

struct Placement {
    // Whether every loud sample of the stretch is the tone's sample at one and the same place: the tone
    // heard once, nothing of it repeated or moved. Silent samples inside it (a dropout) are allowed.
    bool placed = false;
    // Where the tone's first sample falls in the recording, when placed.
    int64_t origin = 0;
    // How many of the tone's samples are heard in their place.
    int64_t heard = 0;
};

// Places the tone on the loud stretch [first, last) of `recording`.
Placement place(std::span<const int16_t> recording, int64_t first, int64_t last, std::span<const int16_t> tone);

// Where the tone's opening (its first `opening` samples) is heard whole in `recording`.
std::vector<int64_t> openingsIn(std::span<const int16_t> recording, std::span<const int16_t> tone, size_t opening);

}  // namespace heard
