#include "tools/ScriptLettering.h"

#include "tools/DetMath.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

struct P {
    double x;
    double y;
};

// Strokes in letter units: baseline at y 0, x-height 12, ascenders 30, y up.
// Each stroke is a chain of cubic segments: start point, then three points per segment.
const std::vector<std::vector<P>> kStrokes = {
    // V: a hook, the heavy left arm, the hairline right arm ending in a curl
    {{1, 22},
     {1.5, 28},
     {5, 31.5},
     {9, 29},
     {11, 22},
     {13, 8},
     {15, 0},
     {20, 8},
     {26, 22},
     {30, 29},
     {32, 32},
     {35.5, 30.5},
     {33.5, 27}},
    // i and n
    {{34, 3},   {37, 8},    {39.5, 11}, {41, 12}, {40.5, 8}, {39.5, 3},  {40, 1},  {41, -0.5}, {44, 1},
     {46.5, 6}, {47.5, 9},  {48.5, 12}, {49, 12}, {49, 8},   {48.5, 4},  {48, 0},  {49, 6},    {53, 12.5},
     {56, 12},  {59, 11.5}, {58.5, 6},  {58, 3},  {57.5, 0}, {60, -0.5}, {63, 2.5}},
    // d: bowl, ascender, stem
    {{63, 2.5},
     {66, 7},
     {69, 11},
     {72.5, 11.5},
     {67, 13.5},
     {62.5, 6},
     {64.5, 1},
     {66.5, -1.5},
     {72, 2},
     {74, 7},
     {75.5, 14},
     {76.5, 25},
     {77, 30},
     {76, 20},
     {74, 6},
     {74, 2},
     {74.5, -0.5},
     {78, 1},
     {80, 5}},
    // r
    {{80, 5},
     {81, 9},
     {82, 12},
     {83, 12},
     {84, 10},
     {86, 11},
     {88, 11.5},
     {88, 7},
     {87, 3},
     {88, 1},
     {90, -0.5},
     {93, 2},
     {95, 5.5}},
    // e
    {{95, 5.5},
     {99, 6.5},
     {103, 8.5},
     {103, 11},
     {103, 13.5},
     {98, 13},
     {97, 9},
     {96, 4},
     {98, -0.5},
     {102, 0.2},
     {105, 1},
     {107, 3},
     {109, 6}},
    // l, with a flourish at the end
    {{109, 6},
     {113, 12},
     {117, 23},
     {117.5, 27.5},
     {118, 31},
     {113.5, 31.5},
     {113.5, 27},
     {113, 18},
     {112, 4},
     {115, 0.5},
     {117.5, -0.8},
     {121, 1},
     {124, 5}},
};
// The dot of the i.
constexpr P kDot{43.5, 17.0};
constexpr double kDotRadius = 1.5;

constexpr double kSlant = 0.27;     // forward lean of the hand
constexpr double kHairline = 0.62;  // pen radius on upstrokes, letter units
constexpr double kShade = 2.0;      // pen radius on full downstrokes
constexpr int kStepsPerSegment = 160;

P bezier(const P& a, const P& b, const P& c, const P& d, double t)
{
    const double u = 1.0 - t;
    const double w0 = u * u * u;
    const double w1 = 3 * u * u * t;
    const double w2 = 3 * u * t * t;
    const double w3 = t * t * t;
    return {w0 * a.x + w1 * b.x + w2 * c.x + w3 * d.x, w0 * a.y + w1 * b.y + w2 * c.y + w3 * d.y};
}

}  // namespace

std::vector<PenDab> programNameScript(double left, double top, double right, double bottom)
{
    // Dabs in slanted letter units, y down.
    std::vector<PenDab> dabs;
    for (const auto& stroke : kStrokes) {
        for (std::size_t s = 0; s + 3 < stroke.size(); s += 3) {
            P previous = bezier(stroke[s], stroke[s + 1], stroke[s + 2], stroke[s + 3], 0.0);
            for (int i = 1; i <= kStepsPerSegment; ++i) {
                const P p =
                    bezier(stroke[s], stroke[s + 1], stroke[s + 2], stroke[s + 3], double(i) / kStepsPerSegment);
                const double dx = p.x - previous.x;
                const double dy = p.y - previous.y;
                const double len = std::sqrt(dx * dx + dy * dy);
                const double down = len > 0.0 ? std::max(0.0, -dy / len) : 0.0;
                const double radius = kHairline + (kShade - kHairline) * down * down;
                dabs.push_back({p.x + kSlant * p.y, -p.y, radius});
                previous = p;
            }
        }
    }
    dabs.push_back({kDot.x + kSlant * kDot.y, -kDot.y, kDotRadius});

    double minX = std::numeric_limits<double>::max();
    double minY = minX;
    double maxX = -minX;
    double maxY = -minX;
    for (const PenDab& d : dabs) {
        minX = std::min(minX, d.x - d.radius);
        maxX = std::max(maxX, d.x + d.radius);
        minY = std::min(minY, d.y - d.radius);
        maxY = std::max(maxY, d.y + d.radius);
    }
    const double scale = std::min((right - left) / (maxX - minX), (bottom - top) / (maxY - minY));
    const double offsetX = left + 0.5 * ((right - left) - scale * (maxX - minX));
    const double offsetY = top + 0.5 * ((bottom - top) - scale * (maxY - minY));
    for (PenDab& d : dabs) {
        d.x = offsetX + (d.x - minX) * scale;
        d.y = offsetY + (d.y - minY) * scale;
        d.radius *= scale;
    }
    return dabs;
}
