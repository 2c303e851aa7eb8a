#pragma once

#include <optional>
#include <string>
#include <vector>

// The first channel of a WAVE file written by OpenAL Soft's wave driver (16-bit PCM or 32-bit float,
// plain or extensible format): what a listener would have heard, sample by sample. The driver fills
// in the chunk sizes only when the device closes; without them the data runs to the end of the file.
struct CapturedAudio {
    int sampleRate = 0;
    std::vector<float> samples;  // full scale is ±1
};

// Nothing when the file holds no such data; `why` then says why.
std::optional<CapturedAudio> readCapturedAudio(const std::string& path, std::string* why);
