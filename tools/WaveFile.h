#pragma once

#include <cstdint>
#include <vector>

inline constexpr int kWaveSampleRate = 44100;

// RIFF WAVE with one 18-byte "fmt " chunk (PCM, mono, 16 bit) and the "data" chunk.
std::vector<std::uint8_t> encodeWave(const std::vector<std::int16_t>& samples);
