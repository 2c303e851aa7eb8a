/*
 * Checks the four committed bitmaps, first their headers and then what they show. The board is
 * sampled at fixed places for its colours, lettering and dark bulbs; the lamp pictures are
 * compared pixel by pixel with one table of disc rows. The flash test then combines mask, lit lamp
 * and board at the four lamp positions. Moving a lamp or reshaping the disc therefore means
 * changing the pictures and these tables together.
 */
#include "AssetReaders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <tuple>
#include <string>
#include <vector>

namespace {

BitmapData loadBitmap(const std::string& fileName)
{
    return parseBitmap(readBytes(committedAsset(fileName)));
}

struct BitmapRow {
    std::string fileName;
    int width;
    int height;
    int bitsPerPixel;
    // Counts the padded rows, which is why the 514-pixel board has 516 bytes a row and the 4-bit
    // pictures 16.
    std::uint32_t imageSize;
};

const BitmapRow kBitmaps[] = {
    {"board.bmp", 514, 512, 8, 516 * 512},
    {"lamp-lit.bmp", 32, 32, 8, 32 * 32},
    {"lamp-mask.bmp", 32, 32, 4, 16 * 32},
    {"scratch.bmp", 32, 32, 4, 16 * 32},
};

TEST(BitmapAssets, AreUncompressedBottomUpBitmapsWithAFullColourTable)
{
    for (const BitmapRow& row : kBitmaps) {
        SCOPED_TRACE(row.fileName);
        const BitmapData bmp = loadBitmap(row.fileName);
        // Four bytes per colour: 64 for 4-bit pictures, 1024 for 8-bit ones.
        const std::uint32_t tableBytes = 4u << row.bitsPerPixel;
        EXPECT_EQ(bmp.infoSize, 40u);
        EXPECT_EQ(bmp.width, row.width);
        EXPECT_EQ(bmp.height, row.height);
        EXPECT_EQ(bmp.planes, 1);
        EXPECT_EQ(bmp.bitsPerPixel, row.bitsPerPixel);
        EXPECT_EQ(bmp.compression, 0u);
        EXPECT_EQ(bmp.imageSize, row.imageSize);
        EXPECT_EQ(bmp.xPixelsPerMetre, 2834);
        EXPECT_EQ(bmp.yPixelsPerMetre, 2834);
        // Both ways of declaring a full table are accepted; parseBitmap yields the same palette
        // for either.
        EXPECT_TRUE(bmp.coloursUsed == 0 || bmp.coloursUsed == (1u << row.bitsPerPixel));
        EXPECT_EQ(bmp.palette.size(), std::size_t(1) << row.bitsPerPixel);
        // The pixels follow the table with no gap: 14 + 40 + 1024 = 1078 for the board.
        EXPECT_EQ(bmp.pixelOffset, 14 + 40 + tableBytes);
        EXPECT_EQ(bmp.fileSize, bmp.pixelOffset + row.imageSize);
        // Compares the size the header claims with the bytes really read, so a cut or lengthened
        // file fails.
        EXPECT_EQ(bmp.actualFileSize, bmp.fileSize);
    }
}

TEST(BoardPicture, UsesEveryOneOf256DistinctColours)
{
    const BitmapData board = loadBitmap("board.bmp");
    std::set<std::tuple<int, int, int>> distinct;
    for (const Rgb& c : board.palette)
        distinct.insert({c.r, c.g, c.b});
    EXPECT_EQ(distinct.size(), 256u);
    // Distinct palette entries alone could include some that no pixel uses, so the indices are
    // counted as well.
    const std::set<int> used(board.indices.begin(), board.indices.end());
    EXPECT_EQ(used.size(), 256u);
}

// Mean colour of a rectangle of the board (right and bottom exclusive).
Rgb meanColour(const BitmapData& bmp, int left, int top, int right, int bottom)
{
    // The rectangle must hold at least one pixel, since n is the divisor, and must lie inside the
    // picture.
    long r = 0, g = 0, b = 0, n = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) {
            const Rgb c = bmp.colour(x, y);
            r += c.r;
            g += c.g;
            b += c.b;
            ++n;
        }
    return {int(r / n), int(g / n), int(b / n)};
}

// The tolerance applies to each channel separately, not to an overall distance.
void expectColourNear(const Rgb& actual, const Rgb& expected, int tolerance)
{
    EXPECT_NEAR(actual.r, expected.r, tolerance);
    EXPECT_NEAR(actual.g, expected.g, tolerance);
    EXPECT_NEAR(actual.b, expected.b, tolerance);
}

struct RegionRow {
    std::string what;
    // Right and bottom are exclusive, as meanColour takes them.
    int left, top, right, bottom;
    Rgb typical;
    int tolerance;
};

// Small patches of plain surface, away from edges, lettering and shading.
const RegionRow kRegions[] = {
    {"table, top-left corner", 0, 0, 12, 12, {150, 100, 25}, 45},
    {"table, bottom-left corner", 0, 500, 12, 512, {110, 70, 18}, 45},
    {"case, upper middle", 200, 20, 320, 40, {206, 225, 236}, 22},
    {"face plate, between the pads", 240, 140, 280, 170, {12, 13, 15}, 14},
    // between each pad's label and its lamp
    {"yellow pad", 172, 168, 180, 176, {202, 193, 54}, 30},
    {"blue pad", 175, 333, 183, 341, {29, 117, 228}, 30},
    {"orange pad", 339, 331, 347, 339, {197, 113, 41}, 30},
    {"red pad", 339, 166, 347, 174, {188, 24, 20}, 30},
};

TEST(BoardPicture, ShowsTheCatalogueColoursWhereExpected)
{
    const BitmapData board = loadBitmap("board.bmp");
    for (const RegionRow& row : kRegions) {
        SCOPED_TRACE(row.what);
        expectColourNear(meanColour(board, row.left, row.top, row.right, row.bottom), row.typical, row.tolerance);
    }
}

TEST(BoardPicture, LetteringStaysInItsBoxes)
{
    const BitmapData board = loadBitmap("board.bmp");
    struct Box {
        std::string what;
        int left, top, right, bottom;
    };
    const Box boxes[] = {{"maker's name", 226, 65, 294, 94}, {"program's name", 192, 239, 326, 272}};
    for (const Box& box : boxes) {
        SCOPED_TRACE(box.what);
        int white = 0;
        int strayWhite = 0;
        // A band around the box on the black plate: white there would be lettering spilling out.
        for (int y = box.top - 6; y < box.bottom + 6; ++y)
            for (int x = box.left - 6; x < box.right + 6; ++x) {
                const Rgb c = board.colour(x, y);
                // All three channels must be bright, so a strongly coloured pixel doesn't count:
                // the yellow pad's 202, 193, 54 fails on blue.
                const bool isWhite = c.r > 170 && c.g > 170 && c.b > 170;
                const bool inside = x >= box.left && x < box.right && y >= box.top && y < box.bottom;
                (inside ? white : strayWhite) += isWhite ? 1 : 0;
            }
        // Without a minimum, a board with no lettering at all would pass the stray check.
        EXPECT_GT(white, 60);
        EXPECT_EQ(strayWhite, 0);
    }
}

// The lamp's disc, row by row: first and last white column of rows 5..24.
struct DiscRow {
    int first;
    int last;
};
// Both columns are inclusive. The rows aren't symmetrical, so the shape is listed instead of
// computed from a radius.
const DiscRow kDisc[] = {
    {11, 19}, {10, 21}, {8, 21}, {7, 23}, {7, 24}, {6, 24}, {5, 25}, {5, 25}, {5, 25}, {5, 25},
    {5, 25},  {5, 25},  {5, 25}, {5, 25}, {5, 25}, {6, 24}, {6, 23}, {8, 23}, {9, 21}, {11, 19},
};
constexpr int kDiscTop = 5;

bool inDisc(int x, int y)
{
    // The row is checked before it indexes the table, so any y may be passed. For y = 10 the row
    // is 5, with columns 6 to 24: x = 5 is outside, x = 6 inside.
    const int row = y - kDiscTop;
    return row >= 0 && row < int(std::size(kDisc)) && x >= kDisc[row].first && x <= kDisc[row].last;
}

const Rgb kWhite{255, 255, 255};
const Rgb kBlack{0, 0, 0};

TEST(LampMask, IsTheWhiteDiscOnBlackInTheStandardTable)
{
    const BitmapData mask = loadBitmap("lamp-mask.bmp");
    // The comparison is by position, so the same sixteen colours in another order would fail.
    const std::vector<Rgb> standard = {{0, 0, 0},       {128, 0, 0},   {0, 128, 0},   {128, 128, 0},
                                       {0, 0, 128},     {128, 0, 128}, {0, 128, 128}, {192, 192, 192},
                                       {128, 128, 128}, {255, 0, 0},   {0, 255, 0},   {255, 255, 0},
                                       {0, 0, 255},     {255, 0, 255}, {0, 255, 255}, {255, 255, 255}};
    EXPECT_EQ(mask.palette, standard);
    int white = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            EXPECT_EQ(mask.colour(x, y), inDisc(x, y) ? kWhite : kBlack) << "at " << x << "," << y;
            white += mask.colour(x, y) == kWhite;
        }
    // The sum of the row widths in kDisc. It also catches a change made to mask and table alike,
    // and is the divisor in the lit lamp's mean colour.
    EXPECT_EQ(white, 353);
}

TEST(ScratchSquare, IsAllWhite)
{
    const BitmapData scratch = loadBitmap("scratch.bmp");
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            EXPECT_EQ(scratch.colour(x, y), kWhite) << "at " << x << "," << y;
}

// The white surroundings matter: in the flash, AND with white leaves the board as it was.
TEST(LitLamp, IsARedBulbExactlyOnTheDiscAndWhiteElsewhere)
{
    const BitmapData lit = loadBitmap("lamp-lit.bmp");
    const BitmapData mask = loadBitmap("lamp-mask.bmp");
    long r = 0, g = 0, b = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const bool litIsWhite = lit.colour(x, y) == kWhite;
            // Exactly one of the two pictures is white at each pixel, so the bulb may not contain
            // pure white itself.
            EXPECT_EQ(mask.colour(x, y) == kWhite, !litIsWhite) << "at " << x << "," << y;
            if (!litIsWhite) {
                r += lit.colour(x, y).r;
                g += lit.colour(x, y).g;
                b += lit.colour(x, y).b;
            }
        }
    // Means over the disc's 353 pixels, the ones that were summed above.
    EXPECT_GT(r / 353, 200);
    EXPECT_LT(g / 353, 60);
    EXPECT_LT(b / 353, 60);
}

// Left and top are the board position of the 32 by 32 square that the lamp pictures cover.
struct LampSquare {
    std::string pad;
    int left;
    int top;
};

const LampSquare kLampSquares[] = {
    {"top-left, yellow", 184, 180},
    {"bottom-left, blue", 185, 304},
    {"bottom-right, orange", 309, 303},
    {"top-right, red", 308, 179},
};

Rgb bitwiseOr(const Rgb& a, const Rgb& b)
{
    return {a.r | b.r, a.g | b.g, a.b | b.b};
}
Rgb bitwiseAnd(const Rgb& a, const Rgb& b)
{
    return {a.r & b.r, a.g & b.g, a.b & b.b};
}

TEST(LampFlash, ChangesTheBoardOnlyOnTheDiscAndShowsTheLitBulbThere)
{
    const BitmapData board = loadBitmap("board.bmp");
    const BitmapData lit = loadBitmap("lamp-lit.bmp");
    const BitmapData mask = loadBitmap("lamp-mask.bmp");
    for (const LampSquare& square : kLampSquares) {
        SCOPED_TRACE(square.pad);
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                const Rgb under = board.colour(square.left + x, square.top + y);
                // Mask first, then lamp. Off the disc, a board value of 12 stays: 12 | 0 = 12,
                // then 12 & 255 = 12. On the disc the mask wipes it to 255, and 255 & 200 leaves
                // the lamp's 200. In the opposite order the white mask would cover the bulb.
                const Rgb shown = bitwiseAnd(bitwiseOr(under, mask.colour(x, y)), lit.colour(x, y));
                EXPECT_EQ(shown, inDisc(x, y) ? lit.colour(x, y) : under) << "at " << x << "," << y;
            }
    }
}

// The weights add up to 1, so the result stays within 0 to 255 like the channels.
double luminance(const Rgb& c)
{
    return 0.299 * c.r + 0.587 * c.g + 0.114 * c.b;
}

// Distance in pixels (chessboard) from (x, y) to the nearest disc pixel.
int distanceToDisc(int x, int y)
{
    // Larger than any distance within a 32-pixel square, where 31 is the most. Pixels on the disc
    // give 0.
    int best = 99;
    for (int v = 0; v < 32; ++v)
        for (int u = 0; u < 32; ++u)
            if (inDisc(u, v))
                best = std::min(best, std::max(std::abs(u - x), std::abs(v - y)));
    return best;
}

TEST(BoardPicture, EachDarkBulbLiesUnderTheLampDisc)
{
    const BitmapData board = loadBitmap("board.bmp");
    for (const LampSquare& square : kLampSquares) {
        SCOPED_TRACE(square.pad);
        // The pad's brightness is taken from pixels at least 3 away from the disc, so the bulb and
        // its edge don't pull it down. Each pad gets its own reference because their colours
        // differ in brightness.
        std::vector<double> padLuminance;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                if (distanceToDisc(x, y) >= 3)
                    padLuminance.push_back(luminance(board.colour(square.left + x, square.top + y)));
        // Only the middle element has to be in its sorted place; the others stay in no particular
        // order.
        std::nth_element(padLuminance.begin(), padLuminance.begin() + long(padLuminance.size() / 2),
                         padLuminance.end());
        const double padMedian = padLuminance[padLuminance.size() / 2];

        // The bulb is the dark thing in the square: all of it within a pixel of the disc.
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                if (luminance(board.colour(square.left + x, square.top + y)) < 0.6 * padMedian) {
                    // With a pad median of 150, anything under 90 counts as dark and must touch
                    // the disc or lie on it.
                    EXPECT_LE(distanceToDisc(x, y), 1) << "dark pixel at " << x << "," << y;
                }

        // Its body, around the centre 15 right and 14 below the corner, is dark red.
        const Rgb body = meanColour(board, square.left + 10, square.top + 13, square.left + 15, square.top + 19);
        // Allows red from 80 to 140, green up to 43 and blue up to 39.
        expectColourNear(body, {110, 13, 9}, 30);
    }
}

}  // namespace
