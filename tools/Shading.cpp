/*
 * Computes the geometry and lighting for drawing raised parts, one sample at a time. Signed
 * distances give an edge's coverage and, through the numeric gradient in bevelNormal, the tilt of
 * a rounded edge; domeNormal takes its tilt from a sphere instead. Either normal can go to shade,
 * which lights it from one fixed direction.
 */
#include "tools/Shading.h"

#include "tools/DetMath.h"

#include <algorithm>
#include <cmath>

namespace shading {

namespace {

Vec3 normalised(Vec3 v)
{
    const double len = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return {v.x / len, v.y / len, v.z / len};
}

double dot(const Vec3& a, const Vec3& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

const Vec3 kLight = normalised({0.45, -0.5, 0.75});
// Midway between the light and a viewer along +z. It is built from kLight, which must be
// initialised first, as the order here ensures.
const Vec3 kHalfway = normalised({kLight.x, kLight.y, kLight.z + 1.0});
constexpr double kGradientStep = 0.02;
constexpr double kMaxSlope = 4.0;

double powInt(double x, int n)
{
    double result = 1.0;
    while (n > 0) {
        if (n & 1)
            result *= x;
        x *= x;
        n >>= 1;
    }
    return result;
}

}  // namespace

// Measures to the box shrunk by radius on every side, then subtracts radius, which rounds the
// corners; radius must not exceed half the shorter side.
double roundedBoxDistance(double x, double y, double left, double top, double right, double bottom, double radius)
{
    const double cx = 0.5 * (left + right);
    const double cy = 0.5 * (top + bottom);
    const double qx = std::fabs(x - cx) - (0.5 * (right - left) - radius);
    const double qy = std::fabs(y - cy) - (0.5 * (bottom - top) - radius);
    const double ox = std::max(qx, 0.0);
    const double oy = std::max(qy, 0.0);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0) - radius;
}

double circleDistance(double x, double y, double cx, double cy, double radius)
{
    const double dx = x - cx;
    const double dy = y - cy;
    return std::sqrt(dx * dx + dy * dy) - radius;
}

// Falls from 1 to 0 across one sample spacing and is 0.5 on the edge itself.
double edgeCoverage(double distance, double pixel)
{
    return detmath::clamp(0.5 - distance / pixel, 0.0, 1.0);
}

double softCoverage(double distance, double blur)
{
    return detmath::smoothstep(blur, -blur, distance);
}

Vec3 bevelNormal(const std::function<double(double, double)>& distance, double x, double y, double bevel)
{
    const double d = distance(x, y);
    if (d <= -bevel)
        return {0.0, 0.0, 1.0};
    const double gx = (distance(x + kGradientStep, y) - distance(x - kGradientStep, y)) / (2 * kGradientStep);
    const double gy = (distance(x, y + kGradientStep) - distance(x, y - kGradientStep)) / (2 * kGradientStep);
    // Quarter-round profile: flat where the bevel starts, steep at the edge.
    const double u = detmath::clamp(1.0 + d / bevel, 0.0, 0.999);
    // u = 0.5 gives a slope of 0.58. The cap takes over near the rim, and the 0.999 limit above
    // keeps the root from reaching zero.
    const double slope = std::min(u / std::sqrt(1.0 - u * u), kMaxSlope);
    return normalised({gx * slope, gy * slope, 1.0});
}

// A radius of 4 and a height of 2 give a sphere of radius 20 / 4 = 5; height must not be zero.
Vec3 domeNormal(double x, double y, double cx, double cy, double radius, double height)
{
    // Sphere through the rim with its top `height` above it.
    const double sphere = (radius * radius + height * height) / (2.0 * height);
    const double dx = x - cx;
    const double dy = y - cy;
    const double dz2 = sphere * sphere - dx * dx - dy * dy;
    const double dz = std::sqrt(std::max(dz2, 1e-6));
    return normalised({dx, dy, dz});
}

Colour shade(const Material& m, const Vec3& normal)
{
    // Dividing by kLight.z makes a flat normal score 1; one facing the light reaches about 1.34.
    const double lambert = std::max(0.0, dot(normal, kLight)) / kLight.z;
    const double light = m.ambient + (1.0 - m.ambient) * lambert;
    const double highlight = m.specular * powInt(std::max(0.0, dot(normal, kHalfway)), m.shininess);
    return m.base * light + Colour{highlight, highlight, highlight};
}

}  // namespace shading
