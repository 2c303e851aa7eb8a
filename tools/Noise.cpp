/*
 * Makes smooth pseudo-random textures: valueNoise blends the four hashed corners of a unit cell,
 * and fractalNoise sums octaves of it, so equal coordinates and seed give equal values in any call
 * order.
 */
#include "tools/Noise.h"

#include "tools/SeededRandom.h"

#include <cmath>

namespace {

double fade(double t)
{
    return t * t * t * (t * (t * 6.0 - 15.0) + 10.0);
}

}  // namespace

double valueNoise(double x, double y, std::uint64_t seed)
{
    // floor, not truncation, keeps the fraction in [0, 1) for negative coordinates: -0.25 gives
    // cell -1 and fraction 0.75.
    const double fx = std::floor(x);
    const double fy = std::floor(y);
    const auto ix = std::int64_t(fx);
    const auto iy = std::int64_t(fy);
    const double tx = fade(x - fx);
    const double ty = fade(y - fy);
    const double a = latticeHash(ix, iy, seed);
    const double b = latticeHash(ix + 1, iy, seed);
    const double c = latticeHash(ix, iy + 1, seed);
    const double d = latticeHash(ix + 1, iy + 1, seed);
    const double top = a + (b - a) * tx;
    const double bottom = c + (d - c) * tx;
    return top + (bottom - top) * ty;
}

double fractalNoise(double x, double y, std::uint64_t seed, int octaves)
{
    double sum = 0.0;
    double amplitude = 1.0;
    double norm = 0.0;
    for (int i = 0; i < octaves; ++i) {
        sum += amplitude * valueNoise(x, y, seed + std::uint64_t(i) * 7919u);
        norm += amplitude;
        amplitude *= 0.5;
        x = x * 2.03 + 17.1;
        y = y * 2.03 - 5.7;
    }
    // Needs at least one octave; two give a norm of 1.5.
    return sum / norm;
}
