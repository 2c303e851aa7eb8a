#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

// One sound ready to play: mono 16-bit samples at kSampleRate (44100 Hz).
struct PcmSound {
    std::vector<int16_t> samples;

    // Rounded down to whole microseconds.
    std::chrono::microseconds duration() const;
};

// Reads a RIFF WAVE file held in memory. Accepts only what the game's sounds are: PCM, mono,
// 16 bits, 44100 Hz, with a "fmt " and a non-empty "data" chunk; other chunks are skipped.
// On anything else returns nothing and, if `error` is given, says what is wrong with the file.
// Damaged input never makes it read outside `bytes`.
std::optional<PcmSound> parseWave(std::span<const std::byte> bytes, std::string* error = nullptr);
