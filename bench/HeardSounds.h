#pragma once

#include "BenchClock.h"
#include "SinkRecorder.h"

#include <cstdint>
#include <vector>

// Five milliseconds of digital silence separate two sounds: shorter than
// the 20 ms gap and than a lost period (11.6 ms), longer than the quiet ends
// of a tone that 16-bit output rounds to zero.
inline constexpr int64_t kMinDropoutSamples = SinkRecorder::kRate * 5 / 1000;

// A sound at the sink's monitor: when its first sample arrived, and where it lies in the recording.
struct HeardSound {
    BenchClock::time_point begin;
    SoundSpan span;
    int64_t samples() const { return span.last - span.first; }
};

// The sounds recorded since `from`: every sample that is not zero, with no silence of
// kMinDropoutSamples or more inside.
std::vector<HeardSound> soundsSince(const SinkRecorder& recorder, BenchClock::time_point from);

// The first sound that arrives after `at`; null when none did.
const HeardSound* heardAfter(const std::vector<HeardSound>& sounds, BenchClock::time_point at);
