/*
 * Draws the icon from geometry: iconAt finds the colour of a point from its signed distances to
 * the case, the face, the discs and their dots, with edgeCoverage turning distances into blend
 * weights. paintIcon samples this on a finer grid, filters colour and alpha down separately, and
 * then divides the alpha back out of the colour. iconPixelTransparent tests the same case outline,
 * so the mask follows the painted shape.
 */
#include "tools/IconPainter.h"

#include "tools/DetMath.h"
#include "tools/Shading.h"

#include <algorithm>
#include <cmath>

namespace {

using namespace shading;

constexpr double kUnits = 32.0;  // the design is laid out on the 32-pixel grid
constexpr int kIconSupersample = 8;

// Corner radii of the case (horizontal, vertical); the lower right one is a
// little rounder, as in the photograph.
struct Corner {
    double rx;
    double ry;
};
constexpr Corner kTopLeft{10.8, 10.8};
constexpr Corner kTopRight{10.8, 10.8};
constexpr Corner kBottomLeft{10.8, 10.8};
constexpr Corner kBottomRight{10.8, 11.2};

const Colour kCase = rgb255(214, 230, 240);
const Colour kFace = rgb255(14, 15, 17);
constexpr double kFaceInset = 3.6;
constexpr double kFaceRadius = 6.0;
constexpr double kDiscRadius = 4.9;
constexpr double kDiscOffset = 5.3;  // from the icon's centre, along both axes
constexpr double kIconDotRadius = 1.35;
constexpr double kDotOffset = 2.1;  // from the disc's centre towards the corner
const Colour kIconDot = rgb255(250, 252, 252);

// The two signs place a disc in its quadrant and also push its dot outwards, towards the same
// corner of the icon.
struct Disc {
    Colour colour;
    double sx;  // -1 left, +1 right
    double sy;  // -1 top, +1 bottom
};
const Disc kDiscs[] = {
    {rgb255(226, 212, 40), -1, -1},
    {rgb255(222, 30, 24), 1, -1},
    {rgb255(34, 118, 238), -1, 1},
    {rgb255(232, 128, 36), 1, 1},
};

// Signed distance to the case outline, in icon units; negative inside.
double iconCaseDistance(double x, double y)
{
    const bool right = x > kUnits / 2;
    const bool bottom = y > kUnits / 2;
    const Corner c = bottom ? (right ? kBottomRight : kBottomLeft) : (right ? kTopRight : kTopLeft);
    const double cx = right ? kUnits - c.rx : c.rx;
    const double cy = bottom ? kUnits - c.ry : c.ry;
    const bool inCornerX = right ? x > cx : x < cx;
    const bool inCornerY = bottom ? y > cy : y < cy;
    // Only points beyond the corner's centre on both axes belong to the curve; the rest are
    // measured against the straight sides.
    if (inCornerX && inCornerY) {
        // Ellipse distance, approximated by scaling to the unit circle.
        const double u = (x - cx) / c.rx;
        const double v = (y - cy) / c.ry;
        // Scaling by the smaller radius returns to icon units: the point (0, 0) gives (1.414 - 1)
        // * 10.8, about 4.5 outside.
        return (std::sqrt(u * u + v * v) - 1.0) * std::min(c.rx, c.ry);
    }
    const double dx = std::max(-x, x - kUnits);
    const double dy = std::max(-y, y - kUnits);
    // The nearest side decides: at (16, 1) dx is -16 and dy is -1, so the result is -1.
    return std::max(dx, dy);
}

// Layers are blended from the case upwards. The case's own outer edge is not applied here; the
// caller multiplies by that coverage. The pixel argument is the sample spacing in icon units.
Colour iconAt(double x, double y, double pixel)
{
    Colour c = shade({kCase, 0.6, 0.25, 20}, bevelNormal(iconCaseDistance, x, y, 3.5));
    const double faceD =
        roundedBoxDistance(x, y, kFaceInset, kFaceInset, kUnits - kFaceInset, kUnits - kFaceInset, kFaceRadius);
    const double faceCover = edgeCoverage(faceD, pixel);
    if (faceCover <= 0.0)
        return c;
    Colour face = kFace;
    for (const Disc& disc : kDiscs) {
        const double cx = kUnits / 2 + disc.sx * kDiscOffset;
        const double cy = kUnits / 2 + disc.sy * kDiscOffset;
        const double d = circleDistance(x, y, cx, cy, kDiscRadius);
        const double cover = edgeCoverage(d, pixel);
        if (cover <= 0.0)
            continue;
        // Fixes the centre and radius, leaving a function of x and y like iconCaseDistance, as
        // bevelNormal is given above.
        const auto discDistance = [&](double px, double py) { return circleDistance(px, py, cx, cy, kDiscRadius); };
        Colour pad = shade({disc.colour, 0.6, 0.3, 30}, bevelNormal(discDistance, x, y, 1.6));
        // Dividing by the square root of 2 makes the diagonal shift 2.1 long, about 1.48 on each
        // axis: the top left disc at 10.7 has its dot at 9.2.
        const double dx = cx + disc.sx * kDotOffset / std::sqrt(2.0);
        const double dy = cy + disc.sy * kDotOffset / std::sqrt(2.0);
        pad = mixColour(pad, kIconDot, edgeCoverage(circleDistance(x, y, dx, dy, kIconDotRadius), pixel));
        face = mixColour(face, pad, cover);
    }
    return mixColour(c, face, faceCover);
}

}  // namespace

bool iconPixelTransparent(int x, int y)
{
    return iconCaseDistance(x + 0.5, y + 0.5) > 0.0;
}

IconPicture paintIcon(int size)
{
    const int samples = size * kIconSupersample;
    // The 32-unit design is stretched over any size; a 32-pixel icon has 256 samples a side, 0.125
    // units apart.
    const double step = kUnits / samples;
    FloatImage hiRes(samples, samples);
    FloatImage hiAlpha(samples, samples);
    for (int py = 0; py < samples; ++py) {
        for (int px = 0; px < samples; ++px) {
            const double x = (px + 0.5) * step;
            const double y = (py + 0.5) * step;
            const double a = edgeCoverage(iconCaseDistance(x, y), step);
            hiRes.at(px, py) = iconAt(x, y, step) * a;  // premultiplied, so edges filter cleanly
            hiAlpha.at(px, py) = {a, a, a};
        }
    }
    IconPicture icon{hiRes.downsampled(kIconSupersample), {}};
    const FloatImage alpha = hiAlpha.downsampled(kIconSupersample);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Clamped because rounding in the filter can leave the sum slightly outside the range.
            const double a = detmath::clamp(alpha.at(x, y).r, 0.0, 1.0);
            // Appended row by row, so pixel (x, y) is entry y * size + x.
            icon.alpha.push_back(a);
            // Undoes the premultiplication; fully transparent pixels are skipped to avoid dividing
            // by zero.
            if (a > 0.0)
                icon.colour.at(x, y) = icon.colour.at(x, y) * (1.0 / a);
        }
    }
    return icon;
}
