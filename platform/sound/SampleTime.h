#pragma once

#include <chrono>
#include <cstdint>

// Every sound of the game is mono 16-bit PCM at this rate; the device is opened at it too.
inline constexpr int kSampleRate = 44100;

// Two plays in a row are separated by this much silence, so that a repeated tone is seen and heard twice.
inline constexpr std::chrono::milliseconds kGapBetweenSounds{20};
inline constexpr int64_t kGapSamples = kSampleRate * kGapBetweenSounds.count() / 1000;

constexpr std::chrono::nanoseconds samplesToDuration(int64_t samples)
{
    return std::chrono::nanoseconds(samples * 1'000'000'000 / kSampleRate);
}

// Rounded up, so that a sound of the returned length lasts at least `duration`.
constexpr int64_t durationToSamples(std::chrono::nanoseconds duration)
{
    return (duration.count() * kSampleRate + 999'999'999) / 1'000'000'000;
}
