/*
 * Computes elementary functions by reducing the argument to a small range, then running a short
 * series or an iteration. cos goes through sin, log iterates on exp, and pow uses both exp and
 * log, so a change to exp shifts the results of all three.
 */
#include "tools/DetMath.h"

#include <cmath>

namespace detmath {

namespace {

constexpr double kHalfPi = kPi / 2.0;
constexpr double kLn2 = 0.69314718055994530942;

// Taylor series on |x| <= pi/4; enough terms for full double precision.
double sinKernel(double x)
{
    const double x2 = x * x;
    double term = x;
    double sum = x;
    for (int n = 1; n < 12; ++n) {
        // Each term is made from the last: n = 1 gives -x^3/6, n = 2 gives x^5/120.
        term *= -x2 / double((2 * n) * (2 * n + 1));
        sum += term;
    }
    return sum;
}

double cosKernel(double x)
{
    const double x2 = x * x;
    double term = 1.0;
    double sum = 1.0;
    for (int n = 1; n < 12; ++n) {
        term *= -x2 / double((2 * n - 1) * (2 * n));
        sum += term;
    }
    return sum;
}

// atan on [0, 1] by argument halving and a series.
double atanUnit(double x)
{
    // atan(x) = 2 atan(x / (1 + sqrt(1 + x^2)))
    const double halved = x / (1.0 + std::sqrt(1.0 + x * x));
    // Two halvings bring the argument from at most 1 down to about 0.2, where the series converges
    // quickly; the factor 4 at the end undoes them.
    const double quartered = halved / (1.0 + std::sqrt(1.0 + halved * halved));
    const double q2 = quartered * quartered;
    double term = quartered;
    double sum = quartered;
    for (int n = 1; n < 30; ++n) {
        term *= -q2;
        sum += term / double(2 * n + 1);
    }
    return 4.0 * sum;
}

}  // namespace

double floorOf(double x)
{
    return std::floor(x);  // exact in IEEE arithmetic
}

double sin(double x)
{
    const double quadrants = std::floor(x / kHalfPi + 0.5);
    const double r = x - quadrants * kHalfPi;
    // The mask also folds negative quadrants: for x = -pi/2 the quadrant is -1, q is 3, and the
    // result is -cosKernel(0) = -1.
    const long long q = static_cast<long long>(quadrants) & 3;
    switch (q) {
    case 0: return sinKernel(r);
    case 1: return cosKernel(r);
    case 2: return -sinKernel(r);
    default: return -cosKernel(r);
    }
}

double cos(double x)
{
    return sin(x + kHalfPi);
}

double exp(double x)
{
    if (x < -700.0)
        return 0.0;
    // Splits x into k * ln 2 + r with r within about 0.35 of zero, so the series stays short and
    // ldexp supplies the factor 2^k.
    const double k = std::floor(x / kLn2 + 0.5);
    const double r = x - k * kLn2;
    double term = 1.0;
    double sum = 1.0;
    for (int n = 1; n < 20; ++n) {
        term *= r / double(n);
        sum += term;
    }
    return std::ldexp(sum, static_cast<int>(k));
}

double atan2(double y, double x)
{
    if (x == 0.0 && y == 0.0)
        return 0.0;
    const double ax = std::fabs(x);
    const double ay = std::fabs(y);
    // Dividing the smaller by the larger keeps the argument in 0..1, and the early return above
    // rules out 0 / 0.
    double angle = ay <= ax ? atanUnit(ay / ax) : kHalfPi - atanUnit(ax / ay);
    if (x < 0.0)
        angle = kPi - angle;
    return y < 0.0 ? -angle : angle;
}

double log(double x)
{
    // Newton's method on exp, started from the binary exponent.
    int exponent = 0;
    std::frexp(x, &exponent);
    // This start lies above log(x) by at most ln 2: 8 is 0.5 * 2^4, so it starts at 2.77 and
    // settles at 2.08.
    double y = exponent * kLn2;
    for (int i = 0; i < 60; ++i) {
        const double e = exp(y);
        const double next = y + 2.0 * (x - e) / (x + e);
        if (next == y)
            break;
        y = next;
    }
    return y;
}

double pow(double x, double y)
{
    return exp(y * log(x));
}

double cbrt(double x)
{
    if (x == 0.0)
        return 0.0;
    const double sign = x < 0.0 ? -1.0 : 1.0;
    const double a = std::fabs(x);
    // Both starts are at or above the root, so the iteration comes down to it: 8 starts at 3.37
    // and ends at 2.
    double y = a > 1.0 ? a / 3.0 + 0.7 : 1.0;
    for (int i = 0; i < 100; ++i) {
        const double next = y - (y * y * y - a) / (3.0 * y * y);
        if (next == y)
            break;
        y = next;
    }
    return sign * y;
}

double clamp(double x, double lo, double hi)
{
    return x < lo ? lo : (x > hi ? hi : x);
}

double smoothstep(double edge0, double edge1, double x)
{
    // The two edges must differ, since their difference is the divisor.
    const double t = clamp((x - edge0) / (edge1 - edge0), 0.0, 1.0);
    return t * t * (3.0 - 2.0 * t);
}

double mix(double a, double b, double t)
{
    return a + (b - a) * t;
}

}  // namespace detmath
