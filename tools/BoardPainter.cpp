/*
 * Computes the board's picture as a function of position: sceneAt gives the colour of any point in
 * board pixels, laying wood, case, face plate, pads and lettering over each other from back to
 * front. Shapes are signed distances, negative inside, turned into coverages that blend each layer
 * with what lies behind it. Lettering cannot be computed that way, so makeLettering rasterises it
 * once, before any row is drawn, into masks that sceneAt then only reads. paintBoard samples the
 * scene, averages the samples down and puts vignette and grain on the finished pixels.
 */
#include "tools/BoardPainter.h"

#include "tools/BoardLayout.h"
#include "tools/CoverageMask.h"
#include "tools/DetMath.h"
#include "tools/LampGeometry.h"
#include "tools/LampPainter.h"
#include "tools/Noise.h"
#include "tools/ScriptLettering.h"
#include "tools/SeededRandom.h"
#include "tools/Shading.h"
#include "tools/TextOutline.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace {

using namespace shading;
using detmath::clamp;
using detmath::smoothstep;

// Table.
const Colour kWood = rgb255(156, 104, 27);
const Colour kWoodDarkGrain = rgb255(96, 56, 12);
constexpr std::uint64_t kWoodSeed = 11;
constexpr double kPlankWidth = 118.0;
constexpr double kTableDarkeningBottomLeft = 0.42;
// In board pixels with y growing downwards, so the shadow falls to the lower left.
constexpr double kCaseShadowDx = -8.0;  // light from the upper right
constexpr double kCaseShadowDy = 10.0;
constexpr double kCaseShadowBlur = 16.0;
constexpr double kCaseShadowDepth = 0.62;

// Case.
const Colour kPlastic = rgb255(208, 226, 238);
constexpr double kCaseBevel = 34.0;
constexpr std::uint64_t kPlasticSeed = 23;
constexpr double kRecessWidth = 4.0;

// Face plate.
const Colour kPlate = rgb255(10, 11, 13);
constexpr double kPlateBevel = 3.0;
constexpr std::uint64_t kPlateSeed = 31;

// Pads and their parts.
constexpr double kPadBevel = 10.0;
constexpr double kPadDomeHeight = 5.0;
constexpr double kPadShadowOffset = 4.0;
constexpr double kPadShadowBlur = 6.0;
// The ring then reaches 50 + 17 = 67 from the pad's centre, inside the pad's radius of 79; padAt's
// result is cut off at the pad's edge.
constexpr double kButtonDistance = 50.0;  // from the pad's centre towards the corner
constexpr double kButtonRingRadius = 17.0;
constexpr double kButtonDomeRadius = 11.5;
const Colour kButtonRing = rgb255(16, 16, 18);
const Colour kButtonDome = rgb255(190, 202, 208);
constexpr double kLabelCapHeight = 9.5;
constexpr double kLabelInkShare = 0.16;  // the printing ink is the pad's colour, much darker

// Lettering.
const Colour kLettering = rgb255(236, 238, 238);

// The photograph.
constexpr double kGrain = 0.010;
// Share of light lost in the corners, where dx² + dy² is 0.5 and doubled gives 1; the middle of an
// edge loses half of it.
constexpr double kVignette = 0.10;
constexpr std::uint64_t kGrainSeed = 97;

// Takes only a point, so that it can be handed to bevelNormal as the shape to bevel; plateDistance
// likewise.
double caseDistance(double x, double y)
{
    return roundedBoxDistance(x, y, kCaseLeft, kCaseTop, kCaseRight, kCaseBottom, kCaseCornerRadius);
}

double plateDistance(double x, double y)
{
    return roundedBoxDistance(x, y, kPlateLeft, kPlateTop, kPlateRight, kPlateBottom, kPlateCornerRadius);
}

// A coverage mask on part of the board, at the supersampled resolution.
struct PlacedMask {
    double left;
    double top;
    int scale;
    CoverageMask mask;

    // Takes board pixels. Sample centres fall in the middle of mask cells: with left 224 and scale
    // 4, x = 226.125 gives 8.5, cell 8. Floor, not a cast alone, keeps a point just left of the
    // box at -1 instead of pulling it into cell 0. Callers ask about points far outside the box
    // too, so the mask is given indices beyond its size.
    double at(double x, double y) const
    {
        return mask.at(int(std::floor((x - left) * scale)), int(std::floor((y - top) * scale)));
    }
};

// The casts drop fractions, so the box's sides should be whole board pixels, as both callers make
// them.
PlacedMask maskForBox(double left, double top, double right, double bottom, int scale)
{
    return {left, top, scale, CoverageMask(int((right - left) * scale), int((bottom - top) * scale))};
}

// The box is measured from the outline itself, so the text must yield at least one point.
PlacedMask textMask(const TextPlacement& placement, double margin, int scale)
{
    std::vector<std::vector<Point2>> polys = textOutline(placement);
    double minX = std::numeric_limits<double>::max();
    double minY = minX;
    double maxX = -minX;
    double maxY = -minX;
    for (const auto& poly : polys)
        for (const Point2& p : poly) {
            minX = std::min(minX, p.x);
            minY = std::min(minY, p.y);
            maxX = std::max(maxX, p.x);
            maxY = std::max(maxY, p.y);
        }
    // Rounded outwards to whole board pixels, which keeps the mask's cells aligned with the
    // samples: a minX of 10.3 with margin 2 starts the box at 8.
    const double left = std::floor(minX - margin);
    const double top = std::floor(minY - margin);
    PlacedMask placed = maskForBox(left, top, std::ceil(maxX + margin), std::ceil(maxY + margin), scale);
    // From board pixels to the mask's own cells, in place.
    for (auto& poly : polys)
        for (Point2& p : poly)
            p = {(p.x - left) * scale, (p.y - top) * scale};
    placed.mask.fillPolygons(polys);
    return placed;
}

PlacedMask scriptMask(int scale)
{
    const std::vector<PenDab> dabs = programNameScript(kNameBox[0], kNameBox[1], kNameBox[2], kNameBox[3]);
    PlacedMask placed = maskForBox(kNameBox[0] - 2, kNameBox[1] - 2, kNameBox[2] + 2, kNameBox[3] + 2, scale);
    // Pen dabs are discs; overlapping polygons fill as one shape under the non-zero rule.
    std::vector<std::vector<Point2>> discs;
    // Enough to look round: the flat sides come within 1 - cos(7.5°), about 0.9% of the radius, of
    // the true circle.
    constexpr int kDiscSides = 24;
    for (const PenDab& d : dabs) {
        std::vector<Point2> disc;
        for (int i = 0; i < kDiscSides; ++i) {
            const double a = 2.0 * detmath::kPi * i / kDiscSides;
            disc.push_back({(d.x + d.radius * detmath::cos(a) - placed.left) * scale,
                            (d.y + d.radius * detmath::sin(a) - placed.top) * scale});
        }
        discs.push_back(std::move(disc));
    }
    placed.mask.fillPolygons(discs);
    return placed;
}

struct Lettering {
    PlacedMask maker;
    PlacedMask name;
    // In the order of kPads; sceneAt uses one index for both.
    std::vector<PlacedMask> labels;
};

Lettering makeLettering(int scale)
{
    const double makerWidth = kMakerBox[2] - kMakerBox[0];
    const double makerHeight = 15.0;
    Lettering l{textMask({kBoldSans, "Quarnsoft", 0.5 * (kMakerBox[0] + kMakerBox[2]),
                          0.5 * (kMakerBox[1] + kMakerBox[3]), makerWidth, makerHeight, 0.0},
                         2.0, scale),
                scriptMask(scale),
                {}};
    // Pads whose outward components share a sign (BEGINNER, EXPERT) get -45 degrees, the other two
    // 45.
    for (const PadLayout& pad : kPads) {
        // Letters run across the line from button to lamp, reading upwards on the left pads' diagonal.
        const double angle = pad.outwardX * pad.outwardY > 0 ? -45.0 : 45.0;
        l.labels.push_back(
            textMask({kBoldSans, pad.label, pad.centreX, pad.centreY, 0.0, kLabelCapHeight, angle, 0.06}, 2.0, scale));
    }
    return l;
}

Colour woodAt(double x, double y)
{
    // Planks run across the picture; each has its own shade and grain offset.
    const double plankCoordinate = (y + 0.04 * x) / kPlankWidth;
    // At (100, 130) the coordinate is 134 / 118, so plank 1, 16 board pixels past its upper joint.
    const double plank = std::floor(plankCoordinate);
    const double withinPlank = plankCoordinate - plank;
    // The 100 keeps the number positive before it becomes unsigned. Steps of 13 leave room for the
    // offsets up to 3 used below: plank 1 takes 1324 to 1327, plank 2 starts at 1337.
    const auto plankSeed = kWoodSeed + std::uint64_t(std::int64_t(plank) + 100) * 13u;
    const double warp = 14.0 * fractalNoise(x / 90.0, y / 40.0, plankSeed, 4);
    const double growth = (y + warp + 0.06 * x) / 7.5;
    const double rings = 0.5 + 0.5 * detmath::sin(2.0 * detmath::kPi *
                                                  (growth + 0.8 * fractalNoise(x / 60.0, y / 12.0, plankSeed + 1, 3)));
    // Stretched far more along x than y, which draws the noise out into lines along the plank.
    const double fibres = fractalNoise(x / 70.0, y / 1.6, plankSeed + 2, 4);
    const double pores = fractalNoise(x / 6.0, y / 0.8, plankSeed + 3, 2);
    // Cubing narrows the dark rings: a half-dark 0.5 counts as 0.125. The noises are centred on
    // zero so they lighten as well as darken, hence the clamp.
    double dark = 0.55 * rings * rings * rings + 0.6 * (fibres - 0.5) + 0.25 * (pores - 0.5);
    dark = clamp(dark, 0.0, 1.0);
    Colour c = mixColour(kWood, kWoodDarkGrain, dark * 0.75);
    c = c * (0.9 + 0.2 * latticeHash(std::int64_t(plank), 0, kWoodSeed));
    // The gap between two planks.
    const double seam = std::min(withinPlank, 1.0 - withinPlank) * kPlankWidth;
    // On the joint itself 45% of the colour is left; from 1.2 board pixels away the plank is
    // untouched.
    c = c * (1.0 - 0.55 * (1.0 - smoothstep(0.0, 1.2, seam)));
    // Lit from the upper right: the table darkens towards the bottom left.
    const double towardsBottomLeft = clamp(((kBoardWidth - x) / kBoardWidth + y / kBoardHeight) / 2.0, 0.0, 1.0);
    c = c * (1.0 - kTableDarkeningBottomLeft * smoothstep(0.35, 1.0, towardsBottomLeft));
    return c;
}

Colour plasticAt(double x, double y)
{
    const Vec3 n = bevelNormal(caseDistance, x, y, kCaseBevel);
    Colour c = shade({kPlastic, 0.58, 0.22, 24}, n);
    // A soft fall-off of the light across the case, and the plastic's fine texture.
    const double across = (x / kBoardWidth - y / kBoardHeight);
    c = c * (0.97 + 0.05 * across + 0.02 * (fractalNoise(x / 3.0, y / 3.0, kPlasticSeed, 2) - 0.5) +
             0.015 * (fractalNoise(x / 80.0, y / 80.0, kPlasticSeed + 1, 3) - 0.5));
    // Light bounced off the wooden table warms the lower edge of the case.
    const double nearBottom = smoothstep(kCaseBottom - 45.0, kCaseBottom, y);
    // Blue loses most, up to 8%, green 3% and red nothing, starting 45 board pixels above the
    // edge.
    c = c * Colour{1.0, 1.0 - 0.03 * nearBottom, 1.0 - 0.08 * nearBottom};
    // The recess the face plate sits in: its lower-left wall catches the light.
    const double pd = plateDistance(x, y);
    if (pd > 0.0 && pd < kRecessWidth + 1.0) {
        const double gx = plateDistance(x + 0.02, y) - plateDistance(x - 0.02, y);
        const double gy = plateDistance(x, y + 0.02) - plateDistance(x, y - 0.02);
        // Dividing by 0.04, the span of both differences, makes the gradient about unit length.
        // Right at the plate, the lower-left corner keeps about 99% of its brightness and the
        // upper-right one about 65%.
        const double facing = -(gx * 0.45 - gy * 0.5) / 0.04;  // > 0 where the wall faces the light
        const double wall = 1.0 - smoothstep(0.0, kRecessWidth, pd);
        c = c * (1.0 + wall * (0.25 * facing - 0.18));
    }
    return c;
}

Colour plateAt(double x, double y)
{
    Colour c = kPlate;
    // The gloss mirrors the room: a faint broad brightening towards the top and
    // the soft image of a window over the upper right.
    double sheen = smoothstep(260.0, 40.0, y + 0.35 * (kBoardWidth - x)) * 0.035 +
                   0.012 * fractalNoise(x / 50.0, y / 50.0, kPlateSeed, 3);
    const double window = softCoverage(roundedBoxDistance(x, y, 250.0, 66.0, 448.0, 250.0, 30.0), 40.0);
    sheen += 0.05 * window * (0.8 + 0.4 * fractalNoise(x / 30.0, y / 30.0, kPlateSeed + 1, 2));
    // Added, not multiplied: the plate is nearly black, and a factor would hardly show.
    c = c + Colour{sheen, sheen * 1.05, sheen * 1.12};
    const Vec3 n = bevelNormal(plateDistance, x, y, kPlateBevel);
    // Zero on the flat, where n.z is 1, and on edges turned away from the light.
    const double rim = std::max(0.0, n.x * 0.45 - n.y * 0.5) * (1.0 - n.z);
    c = c + Colour{1, 1, 1} * (0.45 * rim);
    return c;
}

// Combines two surface normals by adding their slopes, x/z and y/z, then scaling back to unit
// length. Both need z above zero; a flat (0, 0, 1) leaves the other unit normal unchanged.
Vec3 addTilts(const Vec3& a, const Vec3& b)
{
    const double x = a.x / a.z + b.x / b.z;
    const double y = a.y / a.z + b.y / b.z;
    const double len = std::sqrt(x * x + y * y + 1.0);
    return {x / len, y / len, 1.0 / len};
}

// Later parts cover earlier ones, so the order matters: shaded disc, glare, label, button, lamp.
// `pixel` is the width of one sample in board pixels, for the edges.
Colour padAt(const PadLayout& pad, double x, double y, double pixel, const PlacedMask& label)
{
    const auto distance = [&](double px, double py) {
        return circleDistance(px, py, pad.centreX, pad.centreY, kPadRadius);
    };
    const Vec3 n = addTilts(bevelNormal(distance, x, y, kPadBevel),
                            domeNormal(x, y, pad.centreX, pad.centreY, kPadRadius, kPadDomeHeight));
    Colour c = shade({pad.colour * 1.04, 0.62, 0.30, 60}, n);
    // A window's soft reflection on the upper right of the pad.
    const double gx = pad.centreX + 0.42 * kPadRadius;
    const double gy = pad.centreY - 0.42 * kPadRadius;
    const double glare = softCoverage(circleDistance(x, y, gx, gy, 12.0), 26.0);
    c = mixColour(c, Colour{1, 1, 1}, 0.10 * glare);
    c = c * (0.985 + 0.03 * fractalNoise(x / 2.5, y / 2.5, kPlasticSeed + 5, 2));

    // The printed label.
    const double ink = label.at(x, y);
    c = mixColour(c, pad.colour * kLabelInkShare, 0.92 * ink);

    // The button: a black ring with a white dome in it.
    const double bx = pad.centreX + kButtonDistance * pad.outwardX;
    const double by = pad.centreY + kButtonDistance * pad.outwardY;
    // Laid on the pad before the ring, which then hides all but the part showing at its lower
    // left.
    const double ringShadow = softCoverage(circleDistance(x, y, bx - 1.5, by + 2.0, kButtonRingRadius), 2.5);
    c = c * (1.0 - 0.35 * ringShadow);
    const double ringD = circleDistance(x, y, bx, by, kButtonRingRadius);
    const double ringCover = edgeCoverage(ringD, pixel);
    if (ringCover > 0.0) {
        const auto ringDistance = [&](double px, double py) {
            return circleDistance(px, py, bx, by, kButtonRingRadius);
        };
        Colour ring = shade({kButtonRing, 0.7, 0.5, 30}, bevelNormal(ringDistance, x, y, 3.0));
        const double domeShadow = softCoverage(circleDistance(x, y, bx - 1.2, by + 1.5, kButtonDomeRadius), 1.5);
        ring = ring * (1.0 - 0.5 * domeShadow);
        const double domeCover = edgeCoverage(circleDistance(x, y, bx, by, kButtonDomeRadius), pixel);
        // Nested in the ring's test because the dome, 11.5 against 17, lies wholly within it.
        if (domeCover > 0.0) {
            const Colour dome = shade({kButtonDome, 0.5, 0.55, 40}, domeNormal(x, y, bx, by, kButtonDomeRadius, 5.5));
            ring = mixColour(ring, dome, domeCover);
        }
        c = mixColour(c, ring, ringCover);
    }

    // The dark lamp.
    c = unlitBulbOver(c, x - pad.lampLeft, y - pad.lampTop, pixel);
    return c;
}

Colour sceneAt(double x, double y, double pixel, const Lettering& lettering)
{
    Colour c = woodAt(x, y);
    const double caseD = caseDistance(x, y);
    // Looking up the point shifted back moves the shape forward; the 4.0 shrinks it before the
    // blur spreads it.
    const double castShadow = softCoverage(caseDistance(x - kCaseShadowDx, y - kCaseShadowDy) + 4.0, kCaseShadowBlur);
    c = c * (1.0 - kCaseShadowDepth * castShadow);
    c = c * (1.0 - 0.35 * softCoverage(caseD - 1.0, 3.0));
    const double caseCover = edgeCoverage(caseD, pixel);
    // Only the table is visible here, and the costlier surfaces are skipped.
    if (caseCover <= 0.0)
        return c;

    Colour surface = plasticAt(x, y);
    const double plateD = plateDistance(x, y);
    const double plateCover = edgeCoverage(plateD, pixel);
    if (plateCover > 0.0) {
        Colour plate = plateAt(x, y);
        for (std::size_t i = 0; i < 4; ++i) {
            const PadLayout& pad = kPads[i];
            const double padD = circleDistance(x, y, pad.centreX, pad.centreY, kPadRadius);
            // Beyond 14 board pixels the shadow's circle, shifted by about 5.7, is still more than
            // 8 away, outside its blur of 6.
            if (padD > kPadShadowBlur + kPadShadowOffset * 2)
                continue;
            const double shadow = softCoverage(
                circleDistance(x, y, pad.centreX - kPadShadowOffset, pad.centreY + kPadShadowOffset, kPadRadius),
                kPadShadowBlur);
            // The pads stand at least 38 apart, so no shadow reaches a neighbour and their order
            // does not matter.
            plate = plate * (1.0 - 0.8 * shadow);
            const double padCover = edgeCoverage(padD, pixel);
            if (padCover > 0.0)
                plate = mixColour(plate, padAt(pad, x, y, pixel, lettering.labels[i]), padCover);
        }
        // The larger of the two, not their sum, so coverage cannot pass 1 where masks meet.
        const double letters = std::max(lettering.maker.at(x, y), lettering.name.at(x, y));
        plate = mixColour(plate, kLettering, letters);
        surface = mixColour(surface, plate, plateCover);
    }
    return mixColour(c, surface, caseCover);
}

}  // namespace

// The result is `ratio` times the board's size: with supersample 4 and ratio 2, 4112 samples
// across become 1028 pixels.
FloatImage paintBoard(int supersample, int ratio)
{
    // The scene is described in board pixels; a larger picture only samples it more finely.
    const int samplesPerBoardPixel = supersample * ratio;
    // Must be the resolution the rows are sampled at, or mask cells and samples no longer match
    // one to one.
    const Lettering lettering = makeLettering(samplesPerBoardPixel);
    const double pixel = 1.0 / samplesPerBoardPixel;
    // Depends on nothing but the row number and constant data, so a row comes out the same
    // whenever it is drawn.
    const auto drawRow = [&](int py, std::vector<Colour>& row) {
        for (std::size_t px = 0; px < row.size(); ++px)
            row[px] = sceneAt((double(px) + 0.5) * pixel, (py + 0.5) * pixel, pixel, lettering);
    };

    // The grain is the photograph's, one value per board pixel drawn in the same order at every
    // ratio, so the larger pictures carry the same grain as the board itself.
    std::vector<double> grain;
    grain.reserve(std::size_t(kBoardWidth) * kBoardHeight);
    SeededRandom random(kGrainSeed);
    // Two draws per value: changing that number, or the loop's order, changes the whole grain.
    for (int i = 0; i < kBoardWidth * kBoardHeight; ++i)
        grain.push_back((random.uniform() + random.uniform() - 1.0) * kGrain);

    FloatImage board =
        downsampledRows(kBoardWidth * samplesPerBoardPixel, kBoardHeight * samplesPerBoardPixel, supersample, drawRow);
    for (int y = 0; y < board.height(); ++y) {
        for (int x = 0; x < board.width(); ++x) {
            // The pixel's centre in board pixels, less a half: x itself at the board's own size.
            const double bx = (x + 0.5) / ratio - 0.5;
            const double by = (y + 0.5) / ratio - 0.5;
            const double dx = (bx - kBoardWidth / 2.0) / kBoardWidth;
            const double dy = (by - kBoardHeight / 2.0) / kBoardHeight;
            const double vignette = 1.0 - kVignette * (dx * dx + dy * dy) * 2.0;
            // Whole-number division gives each board pixel's block one grain value: at ratio 2,
            // columns 6 and 7 both read column 3.
            const double g = grain[std::size_t(y / ratio) * kBoardWidth + std::size_t(x / ratio)];
            Colour& c = board.at(x, y);
            // Grain comes after the averaging, which would otherwise smooth it away, and equally
            // in all channels, so it shifts brightness only. Values may leave 0 to 1 here; to8Bit
            // clamps them later.
            c = c * vignette + Colour{g, g, g};
        }
    }
    return board;
}
