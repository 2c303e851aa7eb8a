#pragma once

#include <cstdint>
#include <ctime>

// The game's own pseudo-random generator: a 32-bit xorshift, seeded once.
// By default the seed is the current time in whole seconds; tests pass a
// fixed seed to get the same melodies every run.
class RandomGenerator {
public:
    explicit RandomGenerator(std::uint32_t seed = static_cast<std::uint32_t>(std::time(nullptr)))
        : state_(scramble(seed))
    {}

    // A value in 0 .. 2^31 − 1; every bit is usable, so `next() % 4` is even.
    int next()
    {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<int>(state_ >> 1);
    }

private:
    // Seeds from consecutive seconds differ in a bit or two; mixing them keeps
    // the first melodies of two runs unrelated. Xorshift must never hold 0.
    static std::uint32_t scramble(std::uint32_t seed)
    {
        std::uint32_t x = seed + 0x9E3779B9u;
        x = (x ^ (x >> 16)) * 0x85EBCA6Bu;
        x = (x ^ (x >> 13)) * 0xC2B2AE35u;
        x ^= x >> 16;
        return x != 0 ? x : kNonZeroState;
    }

    static constexpr std::uint32_t kNonZeroState = 0x6D2B79F5u;

    std::uint32_t state_;
};
