#pragma once

#include "SinkRecorder.h"

#include <cstdint>
#include <span>
#include <vector>

// When a sound is heard at a sink, for the tests and the bench, and whether it is the tone played.
//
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

// Five milliseconds of digital silence separate two sounds: shorter than the 20 ms gap and than a
// lost period (11.6 ms), longer than the quiet ends of a tone that 16-bit output rounds to zero.
inline constexpr int64_t kMinDropoutSamples = SinkRecorder::kRate * 5 / 1000;

// A sound at the sink's monitor: when its first sample arrived, and where it lies in the recording.
struct HeardSound {
    SinkRecorder::Clock::time_point begin;
    SoundSpan span;
    int64_t samples() const { return span.last - span.first; }
};

// The sounds recorded since `from`: every sample that is not zero, with no silence of
// kMinDropoutSamples or more inside.
std::vector<HeardSound> soundsSince(const SinkRecorder& recorder, SinkRecorder::Clock::time_point from);

// The first sound that arrives after `at`; null when none did.
const HeardSound* heardAfter(const std::vector<HeardSound>& sounds, SinkRecorder::Clock::time_point at);

}  // namespace heard
