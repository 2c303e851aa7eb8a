#pragma once

#include <cstdint>
#include <vector>

// The stretches of sound in a recording: [first, last) samples, `loud` of them louder than
// `threshold` either way, where quieter stretches shorter than `bridge` samples do not end a sound
// (with a bridge of 1, every quiet sample does).
struct SoundSpan {
    int64_t first = 0;
    int64_t last = 0;
    int64_t loud = 0;
};

// A sink's recording, 16-bit.
std::vector<SoundSpan> soundsIn(const std::vector<int16_t>& samples, int threshold, int64_t bridge);
// The wave driver's output, full scale ±1.
std::vector<SoundSpan> soundsIn(const std::vector<float>& samples, float threshold, int64_t bridge);
