#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The first channel of a WAVE file written by OpenAL Soft's wave driver
// (16-bit PCM or 32-bit float, plain or extensible format). The driver fills
// in the chunk sizes only when the device closes; without them the data runs
// to the end of the file.
struct CapturedAudio {
    int sampleRate = 0;
    std::vector<float> samples;  // full scale is ±1
};

std::optional<CapturedAudio> readCapturedAudio(const std::string& path, std::string* error);

// A stretch of sound: samples [begin, end) with no silence of `minSilence`
// samples or more inside. Silence is anything quieter than `threshold`.
struct SoundSpan {
    int64_t begin = 0;
    int64_t end = 0;
};

std::vector<SoundSpan> findSoundSpans(const std::vector<float>& samples, int64_t minSilence, float threshold);
