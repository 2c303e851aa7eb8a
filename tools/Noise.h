#pragma once

#include <cstdint>

// Smooth value noise in [0, 1] on a unit lattice.
double valueNoise(double x, double y, std::uint64_t seed);

// Sum of octaves of value noise, normalised to [0, 1].
double fractalNoise(double x, double y, std::uint64_t seed, int octaves);
