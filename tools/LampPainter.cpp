#include "tools/LampPainter.h"

#include "tools/DetMath.h"
#include "tools/LampGeometry.h"
#include "tools/Shading.h"

#include <algorithm>
#include <cmath>

namespace {

using namespace shading;

constexpr int kSupersample = 8;

// Lit: the glass glows, so it is mostly emission with a little surface light.
const Colour kLitBody = rgb255(250, 0, 6);
const Colour kLitRim = rgb255(118, 0, 8);
const Colour kLitHighlight = rgb255(255, 155, 166);
const Colour kLitHotSpot = rgb255(255, 196, 202);
constexpr double kLitRadius = 11.2;       // a little beyond the disc, so its edge is all bulb
constexpr double kHighlightOffset = 3.6;  // towards the upper right
constexpr double kHighlightRadius = 3.4;
constexpr double kHotSpotRadius = 1.3;

// Unlit: dark red glass with a dark rim and a small reflection of the room.
const Colour kUnlitBody = rgb255(118, 15, 10);
const Colour kUnlitRim = rgb255(38, 6, 5);
const Colour kUnlitReflection = rgb255(214, 208, 206);
constexpr double kRimWidth = 1.7;
constexpr double kReflectionRadius = 2.0;
constexpr double kShadowOffset = 0.9;  // the bulb stands a little above the pad
constexpr double kShadowBlur = 1.0;
constexpr double kShadowDepth = 0.45;

double distanceFromCentre(double x, double y)
{
    return std::sqrt((x - kBulbCentreX) * (x - kBulbCentreX) + (y - kBulbCentreY) * (y - kBulbCentreY));
}

// How far towards the lower left a point of the bulb lies, 0..1.
double lowerLeftness(double x, double y, double radius)
{
    const double along = ((kBulbCentreX - x) + (y - kBulbCentreY)) / (std::sqrt(2.0) * radius);
    return detmath::clamp(along, 0.0, 1.0);
}

Colour litBulbAt(double x, double y)
{
    const double r = distanceFromCentre(x, y) / kLitRadius;
    const double rim = detmath::smoothstep(0.45, 1.0, r) * (0.35 + 0.65 * lowerLeftness(x, y, kLitRadius));
    Colour c = mixColour(kLitBody, kLitRim, rim);
    const double hx = kBulbCentreX + kHighlightOffset;
    const double hy = kBulbCentreY - kHighlightOffset;
    const double h = circleDistance(x, y, hx, hy, 0.0);
    c = mixColour(c, kLitHighlight, softCoverage(h - kHighlightRadius * 0.5, kHighlightRadius * 0.6));
    c = mixColour(c, kLitHotSpot, 0.7 * softCoverage(h - kHotSpotRadius * 0.3, kHotSpotRadius));
    return c;
}

}  // namespace

FloatImage paintLitBulb(int ratio)
{
    const int samples = kSupersample * ratio;  // per pixel of the square at its own size
    FloatImage hiRes(kLampSquareSize * samples, kLampSquareSize * samples);
    for (int py = 0; py < hiRes.height(); ++py)
        for (int px = 0; px < hiRes.width(); ++px)
            hiRes.at(px, py) = litBulbAt((px + 0.5) / samples, (py + 0.5) / samples);
    return hiRes.downsampled(kSupersample);
}

Colour unlitBulbOver(const Colour& under, double x, double y, double pixel)
{
    const double d = circleDistance(x, y, kBulbCentreX, kBulbCentreY, kBulbRadius);
    const double shadow = softCoverage(
        circleDistance(x, y, kBulbCentreX - kShadowOffset, kBulbCentreY + kShadowOffset, kBulbRadius), kShadowBlur);
    Colour c = under * (1.0 - kShadowDepth * shadow);
    const double cover = edgeCoverage(d, pixel);
    if (cover <= 0.0)
        return c;

    const Vec3 n = domeNormal(x, y, kBulbCentreX, kBulbCentreY, kBulbRadius, 4.5);
    Colour glass = shade({kUnlitBody, 0.55, 0.0, 1}, n);
    const double rim = detmath::smoothstep(-kRimWidth, 0.0, d) * (0.55 + 0.45 * lowerLeftness(x, y, kBulbRadius));
    glass = mixColour(glass, kUnlitRim, rim);
    // A deeper red glows inside the glass opposite the light.
    glass = mixColour(glass, kUnlitBody * 0.75, 0.4 * lowerLeftness(x, y, kBulbRadius) * (1.0 - rim));
    const double reflection =
        circleDistance(x, y, kBulbCentreX + kHighlightOffset, kBulbCentreY - kHighlightOffset, 0.0);
    glass = mixColour(glass, kUnlitReflection,
                      0.85 * softCoverage(reflection - kReflectionRadius * 0.45, kReflectionRadius * 0.6));
    return mixColour(c, glass, cover);
}
