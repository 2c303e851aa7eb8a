#pragma once

#include <cstdint>
#include <vector>

// A stretch of sound: samples [begin, end) with no silence of `minSilence`
// samples or more inside. Silence is anything quieter than `threshold`.
struct SoundSpan {
    int64_t begin = 0;
    int64_t end = 0;
};

std::vector<SoundSpan> findSoundSpans(const std::vector<float>& samples, int64_t minSilence, float threshold);
