// The board, the lit lamp and the mask drawn at twice their size for dense screens: the same
// catalogue relations as at their own size, every position and size multiplied, and the same
// picture once scaled back down.

#include "AssetReaders.h"

#include "resources/AssetNames.h"

#include <QFile>
#include <QIcon>  // qt_findAtNxFile
#include <QImage>
#include <QImageReader>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>
#include <tuple>
#include <vector>

// Named, so that its helpers stay apart from the other bitmap tests' in a unity build.
namespace denseScreen {
namespace {

BitmapData loadBitmap(const std::string& fileName)
{
    return parseBitmap(readBytes(committedAsset(fileName)));
}

struct RatioFiles {
    int ratio;
    std::string board;
    std::string lit;
    std::string mask;
    int lampSize;  // the lit lamp's and the mask's side
};

const RatioFiles kRatios[] = {
    {2, "board@2x.bmp", "lamp-lit@2x.bmp", "lamp-mask@2x.bmp", 64},
};

struct BitmapRow {
    std::string fileName;
    int width;
    int height;
    int bitsPerPixel;
    std::uint32_t imageSize;
};

TEST(DenseScreenBitmaps, AreUncompressedBottomUpBitmapsWithAFullColourTable)
{
    // Rows padded to four bytes: 1028 bytes of the board's, 64 of the lit lamp's, 32 of the mask's.
    const BitmapRow rows[] = {
        {"board@2x.bmp", 1028, 1024, 8, 1028 * 1024},
        {"lamp-lit@2x.bmp", 64, 64, 8, 64 * 64},
        {"lamp-mask@2x.bmp", 64, 64, 4, 32 * 64},
    };
    for (const BitmapRow& row : rows) {
        SCOPED_TRACE(row.fileName);
        const BitmapData bmp = loadBitmap(row.fileName);
        const std::uint32_t tableBytes = 4u << row.bitsPerPixel;
        EXPECT_EQ(bmp.infoSize, 40u);
        EXPECT_EQ(bmp.width, row.width);
        EXPECT_EQ(bmp.height, row.height);
        EXPECT_EQ(bmp.planes, 1);
        EXPECT_EQ(bmp.bitsPerPixel, row.bitsPerPixel);
        EXPECT_EQ(bmp.compression, 0u);
        EXPECT_EQ(bmp.imageSize, row.imageSize);
        EXPECT_TRUE(bmp.coloursUsed == 0 || bmp.coloursUsed == (1u << row.bitsPerPixel));
        EXPECT_EQ(bmp.palette.size(), std::size_t(1) << row.bitsPerPixel);
        EXPECT_EQ(bmp.pixelOffset, 14 + 40 + tableBytes);
        EXPECT_EQ(bmp.fileSize, bmp.pixelOffset + row.imageSize);
        EXPECT_EQ(bmp.actualFileSize, bmp.fileSize);
    }
}

TEST(DenseScreenBitmaps, BoardUsesEveryOneOf256DistinctColours)
{
    for (const RatioFiles& files : kRatios) {
        SCOPED_TRACE(files.board);
        const BitmapData board = loadBitmap(files.board);
        std::set<std::tuple<int, int, int>> distinct;
        for (const Rgb& c : board.palette)
            distinct.insert({c.r, c.g, c.b});
        EXPECT_EQ(distinct.size(), 256u);
        const std::set<int> used(board.indices.begin(), board.indices.end());
        EXPECT_EQ(used.size(), 256u);
    }
}

Rgb meanColour(const BitmapData& bmp, int left, int top, int right, int bottom)
{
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

void expectColourNear(const Rgb& actual, const Rgb& expected, int tolerance)
{
    EXPECT_NEAR(actual.r, expected.r, tolerance);
    EXPECT_NEAR(actual.g, expected.g, tolerance);
    EXPECT_NEAR(actual.b, expected.b, tolerance);
}

struct RegionRow {
    std::string what;
    int left, top, right, bottom;  // in board pixels
    Rgb typical;
    int tolerance;
};

TEST(DenseScreenBitmaps, BoardShowsTheCatalogueColoursWhereExpected)
{
    const RegionRow regions[] = {
        {"table, top-left corner", 0, 0, 12, 12, {150, 100, 25}, 45},
        {"table, bottom-left corner", 0, 500, 12, 512, {110, 70, 18}, 45},
        {"case, upper middle", 200, 20, 320, 40, {206, 225, 236}, 22},
        {"face plate, between the pads", 240, 140, 280, 170, {12, 13, 15}, 14},
        {"yellow pad", 172, 168, 180, 176, {202, 193, 54}, 30},
        {"blue pad", 175, 333, 183, 341, {29, 117, 228}, 30},
        {"orange pad", 339, 331, 347, 339, {197, 113, 41}, 30},
        {"red pad", 339, 166, 347, 174, {188, 24, 20}, 30},
    };
    for (const RatioFiles& files : kRatios) {
        const BitmapData board = loadBitmap(files.board);
        const int n = files.ratio;
        for (const RegionRow& row : regions) {
            SCOPED_TRACE(files.board + ": " + row.what);
            expectColourNear(meanColour(board, n * row.left, n * row.top, n * row.right, n * row.bottom), row.typical,
                             row.tolerance);
        }
    }
}

bool isWhitish(const Rgb& c)
{
    return c.r > 170 && c.g > 170 && c.b > 170;
}

TEST(DenseScreenBitmaps, LetteringStaysInItsBoxes)
{
    struct Box {
        std::string what;
        int left, top, right, bottom;
    };
    const Box boxes[] = {{"maker's name", 226, 65, 294, 94}, {"program's name", 192, 239, 326, 272}};
    for (const RatioFiles& files : kRatios) {
        const BitmapData board = loadBitmap(files.board);
        const int n = files.ratio;
        for (const Box& box : boxes) {
            SCOPED_TRACE(files.board + ": " + box.what);
            int white = 0;
            int strayWhite = 0;
            for (int y = n * (box.top - 6); y < n * (box.bottom + 6); ++y)
                for (int x = n * (box.left - 6); x < n * (box.right + 6); ++x) {
                    const bool inside =
                        x >= n * box.left && x < n * box.right && y >= n * box.top && y < n * box.bottom;
                    (inside ? white : strayWhite) += isWhitish(board.colour(x, y)) ? 1 : 0;
                }
            EXPECT_GT(white, 60 * n * n);
            EXPECT_EQ(strayWhite, 0);
        }
    }
}

// The lamp's disc at the square's own size: first and last white column of rows 5..24.
struct DiscRow {
    int first;
    int last;
};
const DiscRow kDisc[] = {
    {11, 19}, {10, 21}, {8, 21}, {7, 23}, {7, 24}, {6, 24}, {5, 25}, {5, 25}, {5, 25}, {5, 25},
    {5, 25},  {5, 25},  {5, 25}, {5, 25}, {5, 25}, {6, 24}, {6, 23}, {8, 23}, {9, 21}, {11, 19},
};
constexpr int kDiscTop = 5;

bool inDisc(int x, int y)
{
    const int row = y - kDiscTop;
    return row >= 0 && row < int(std::size(kDisc)) && x >= kDisc[row].first && x <= kDisc[row].last;
}

// Only pixels on the disc's edge may be split between black and white at the larger size.
bool onDiscEdge(int x, int y)
{
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (inDisc(x + dx, y + dy) != inDisc(x, y))
                return true;
    return false;
}

const Rgb kWhite{255, 255, 255};
const Rgb kBlack{0, 0, 0};

TEST(DenseScreenBitmaps, MaskIsTheDiscWithAFinerOutline)
{
    const std::vector<Rgb> standard = {{0, 0, 0},       {128, 0, 0},   {0, 128, 0},   {128, 128, 0},
                                       {0, 0, 128},     {128, 0, 128}, {0, 128, 128}, {192, 192, 192},
                                       {128, 128, 128}, {255, 0, 0},   {0, 255, 0},   {255, 255, 0},
                                       {0, 0, 255},     {255, 0, 255}, {0, 255, 255}, {255, 255, 255}};
    for (const RatioFiles& files : kRatios) {
        SCOPED_TRACE(files.mask);
        const BitmapData mask = loadBitmap(files.mask);
        const int n = files.ratio;
        EXPECT_EQ(mask.palette, standard);
        int white = 0;
        for (int y = 0; y < 32 * n; ++y)
            for (int x = 0; x < 32 * n; ++x) {
                EXPECT_TRUE(mask.colour(x, y) == kWhite || mask.colour(x, y) == kBlack) << "at " << x << "," << y;
                white += mask.colour(x, y) == kWhite;
            }
        // Scaled down, each pixel of the square is the colour most of its finer pixels have;
        // only the edge's pixels are split.
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                int whiteHere = 0;
                for (int v = 0; v < n; ++v)
                    for (int u = 0; u < n; ++u)
                        whiteHere += mask.colour(n * x + u, n * y + v) == kWhite;
                EXPECT_EQ(2 * whiteHere > n * n, inDisc(x, y)) << "at " << x << "," << y;
                if (!onDiscEdge(x, y)) {
                    EXPECT_EQ(whiteHere, inDisc(x, y) ? n * n : 0) << "at " << x << "," << y;
                }
            }
        // The disc's 353 pixels, give or take its edge's corners.
        EXPECT_NEAR(white, 353 * n * n, 2 * 353 * n * n / 100);
    }
}

bool maskWhite(const BitmapData& mask, int x, int y)
{
    return mask.colour(x, y) == kWhite;
}

TEST(DenseScreenBitmaps, LitLampIsARedBulbExactlyOnTheMaskAndWhiteElsewhere)
{
    for (const RatioFiles& files : kRatios) {
        SCOPED_TRACE(files.lit);
        const BitmapData lit = loadBitmap(files.lit);
        const BitmapData mask = loadBitmap(files.mask);
        long r = 0, g = 0, b = 0, count = 0;
        for (int y = 0; y < files.lampSize; ++y)
            for (int x = 0; x < files.lampSize; ++x) {
                const bool litIsWhite = lit.colour(x, y) == kWhite;
                EXPECT_EQ(maskWhite(mask, x, y), !litIsWhite) << "at " << x << "," << y;
                if (!litIsWhite) {
                    r += lit.colour(x, y).r;
                    g += lit.colour(x, y).g;
                    b += lit.colour(x, y).b;
                    ++count;
                }
            }
        ASSERT_GT(count, 0);
        EXPECT_GT(r / count, 200);
        EXPECT_LT(g / count, 60);
        EXPECT_LT(b / count, 60);
    }
}

struct LampSquare {
    std::string pad;
    int left;  // at the board's own size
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

TEST(DenseScreenBitmaps, LampFlashChangesTheBoardOnlyUnderTheMaskAndShowsTheLitBulbThere)
{
    for (const RatioFiles& files : kRatios) {
        const BitmapData board = loadBitmap(files.board);
        const BitmapData lit = loadBitmap(files.lit);
        const BitmapData mask = loadBitmap(files.mask);
        const int n = files.ratio;
        for (const LampSquare& square : kLampSquares) {
            SCOPED_TRACE(files.board + ": " + square.pad);
            for (int y = 0; y < files.lampSize; ++y)
                for (int x = 0; x < files.lampSize; ++x) {
                    const Rgb under = board.colour(n * square.left + x, n * square.top + y);
                    const Rgb shown = bitwiseAnd(bitwiseOr(under, mask.colour(x, y)), lit.colour(x, y));
                    EXPECT_EQ(shown, maskWhite(mask, x, y) ? lit.colour(x, y) : under) << "at " << x << "," << y;
                }
        }
    }
}

double luminance(const Rgb& c)
{
    return 0.299 * c.r + 0.587 * c.g + 0.114 * c.b;
}

TEST(DenseScreenBitmaps, EachDarkBulbLiesUnderTheMask)
{
    for (const RatioFiles& files : kRatios) {
        const BitmapData board = loadBitmap(files.board);
        const BitmapData mask = loadBitmap(files.mask);
        const int n = files.ratio;
        const int size = files.lampSize;
        // Chessboard distance from each pixel of the square to the mask's disc.
        std::vector<int> distance(std::size_t(size * size), 1 << 20);
        for (int v = 0; v < size; ++v)
            for (int u = 0; u < size; ++u)
                if (maskWhite(mask, u, v))
                    for (int y = 0; y < size; ++y)
                        for (int x = 0; x < size; ++x) {
                            int& d = distance[std::size_t(y * size + x)];
                            d = std::min(d, std::max(std::abs(u - x), std::abs(v - y)));
                        }
        for (const LampSquare& square : kLampSquares) {
            SCOPED_TRACE(files.board + ": " + square.pad);
            const int left = n * square.left;
            const int top = n * square.top;
            std::vector<double> padLuminance;
            for (int y = 0; y < size; ++y)
                for (int x = 0; x < size; ++x)
                    if (distance[std::size_t(y * size + x)] >= 3 * n)
                        padLuminance.push_back(luminance(board.colour(left + x, top + y)));
            std::nth_element(padLuminance.begin(), padLuminance.begin() + long(padLuminance.size() / 2),
                             padLuminance.end());
            const double padMedian = padLuminance[padLuminance.size() / 2];

            // The bulb is the dark thing in the square: all of it within a board pixel of the disc.
            // Looked for between the centres of the square's outermost board pixels: the finer
            // pixels outside them reach nearer its edge, where the yellow pad's rim touches the
            // square's lower right corner.
            const int inset = n / 2;  // the first finer pixel whose centre is half a board pixel in
            for (int y = inset; y < size - inset; ++y)
                for (int x = inset; x < size - inset; ++x)
                    if (luminance(board.colour(left + x, top + y)) < 0.6 * padMedian) {
                        EXPECT_LE(distance[std::size_t(y * size + x)], n) << "dark pixel at " << x << "," << y;
                    }

            // Its body, around the centre 15 right and 14 below the corner, is dark red.
            expectColourNear(meanColour(board, left + 10 * n, top + 13 * n, left + 15 * n, top + 19 * n), {110, 13, 9},
                             30);
        }
    }
}

// The larger picture averaged over each block of ratio x ratio pixels, with its blocks taken
// `shift` of its own pixels further right and down: shift 0 is the picture scaled down.
Rgb blockMean(const BitmapData& large, int ratio, int x, int y, int shiftX, int shiftY)
{
    int r = 0, g = 0, b = 0;
    for (int v = 0; v < ratio; ++v)
        for (int u = 0; u < ratio; ++u) {
            const int lx = std::clamp(ratio * x + u + shiftX, 0, large.width - 1);
            const int ly = std::clamp(ratio * y + v + shiftY, 0, int(large.indices.size()) / large.width - 1);
            const Rgb c = large.colour(lx, ly);
            r += c.r;
            g += c.g;
            b += c.b;
        }
    const int count = ratio * ratio;
    return {(r + count / 2) / count, (g + count / 2) / count, (b + count / 2) / count};
}

int channelDifference(const Rgb& a, const Rgb& b)
{
    return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}

struct Closeness {
    double mean = 0.0;        // of the largest channel difference, over the picture
    double largeShare = 0.0;  // share of pixels differing by more than 24 in some channel
};

struct Area {
    int left, top, right, bottom;  // in board pixels, right and bottom exclusive
};

Closeness scaledDownAgainst(const BitmapData& large, const BitmapData& small, int ratio, int shiftX, int shiftY,
                            const Area& area)
{
    Closeness c;
    long total = 0;
    long large24 = 0;
    long count = 0;
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x) {
            const int d = channelDifference(blockMean(large, ratio, x, y, shiftX, shiftY), small.colour(x, y));
            total += d;
            large24 += d > 24;
            ++count;
        }
    c.mean = double(total) / double(count);
    c.largeShare = double(large24) / double(count);
    return c;
}

// Scaled down, the larger board differs from the board by the two pictures' own rounding to 256
// colours and by the finer filter at edges: about 1.2 levels on average, and 0.02 % of the
// pixels by more than 24 in a channel. Blocks taken one finer pixel off to any side (the scene
// drawn half a board pixel away) give about 3 and 2.3 %; another seed for the wood or the
// plastic changes their texture everywhere.
constexpr double kMostMeanDifference = 2.0;
constexpr double kMostLargeDifferenceShare = 0.002;
// On plain surfaces only the grain differs from pixel to pixel; with the board's own grain the
// two agree to about 0.4 levels there, with another grain seed to about 1.4.
constexpr double kMostPlainSurfaceDifference = 0.8;

TEST(DenseScreenBitmaps, BoardScaledDownIsTheBoard)
{
    const BitmapData small = loadBitmap("board.bmp");
    const Area whole{0, 0, 514, 512};
    const Area plain[] = {{200, 20, 320, 40}, {240, 140, 280, 170}};  // the case, the face plate
    for (const RatioFiles& files : kRatios) {
        SCOPED_TRACE(files.board);
        const BitmapData large = loadBitmap(files.board);
        const Closeness aligned = scaledDownAgainst(large, small, files.ratio, 0, 0, whole);
        EXPECT_LE(aligned.mean, kMostMeanDifference);
        EXPECT_LE(aligned.largeShare, kMostLargeDifferenceShare);
        // And the blocks as they are match better than any taken a finer pixel off.
        for (int sy = -1; sy <= 1; ++sy)
            for (int sx = -1; sx <= 1; ++sx)
                if (sx != 0 || sy != 0) {
                    EXPECT_LT(aligned.mean, scaledDownAgainst(large, small, files.ratio, sx, sy, whole).mean)
                        << "shifted by " << sx << "," << sy;
                }
        for (const Area& area : plain) {
            SCOPED_TRACE("plain surface at " + std::to_string(area.left) + "," + std::to_string(area.top));
            EXPECT_LE(scaledDownAgainst(large, small, files.ratio, 0, 0, area).mean, kMostPlainSurfaceDifference);
        }
    }
}

// Share of the box's pixels that are neither plate nor lettering: the edges' width in pixels.
double edgeShare(const BitmapData& board, int left, int top, int right, int bottom)
{
    long edge = 0;
    long count = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) {
            const double l = luminance(board.colour(x, y));
            edge += l > 60 && l < 180;
            ++count;
        }
    return double(edge) / double(count);
}

TEST(DenseScreenBitmaps, LetteringIsDrawnAtTheFinerPixel)
{
    const BitmapData small = loadBitmap("board.bmp");
    const double smallShare = edgeShare(small, 192, 239, 326, 272);
    for (const RatioFiles& files : kRatios) {
        SCOPED_TRACE(files.board);
        const BitmapData large = loadBitmap(files.board);
        const int n = files.ratio;
        // Drawn at the finer pixel, an edge is as many finer pixels wide as it was board pixels, so
        // its share of the box falls by the ratio (about 4.7 % against 9.8 % at twice the size);
        // any scaling up of the board keeps or widens it.
        EXPECT_LT(edgeShare(large, n * 192, n * 239, n * 326, n * 272), 0.75 * smallShare);
    }
}

// Compared where the whole block lies on the disc at both sizes.
TEST(DenseScreenBitmaps, LitLampScaledDownIsTheLitLamp)
{
    const BitmapData small = loadBitmap("lamp-lit.bmp");
    for (const RatioFiles& files : kRatios) {
        SCOPED_TRACE(files.lit);
        const BitmapData large = loadBitmap(files.lit);
        const BitmapData mask = loadBitmap(files.mask);
        const int n = files.ratio;
        long total = 0, count = 0;
        int worst = 0;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                bool whole = inDisc(x, y);
                for (int v = 0; v < n; ++v)
                    for (int u = 0; u < n; ++u)
                        whole = whole && maskWhite(mask, n * x + u, n * y + v);
                if (!whole)
                    continue;
                const int d = channelDifference(blockMean(large, n, x, y, 0, 0), small.colour(x, y));
                total += d;
                worst = std::max(worst, d);
                ++count;
            }
        // The bulb is smooth glass, each picture of it in its own 255 colours: 0.3 levels on
        // average, 4 at worst.
        ASSERT_GT(count, 300);
        EXPECT_LE(double(total) / double(count), 1.5);
        EXPECT_LE(worst, 10);
    }
}

std::vector<std::uint8_t> resourceBytes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray data = file.readAll();
    return {data.begin(), data.end()};
}

TEST(DenseScreenResources, ServeEachLargerPictureBesideItsBoardSizedOne)
{
    const struct {
        QString path;
        QString expected;
        std::string fileName;
    } rows[] = {
        {bitmapAtRatio(assets::kBoardBitmap, 2), ":/bitmap/135@2x", "board@2x.bmp"},
        {bitmapAtRatio(assets::kLitLampBitmap, 2), ":/bitmap/136@2x", "lamp-lit@2x.bmp"},
        {bitmapAtRatio(assets::kLampMaskBitmap, 2), ":/bitmap/137@2x", "lamp-mask@2x.bmp"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.fileName);
        EXPECT_EQ(row.path, row.expected);
        EXPECT_TRUE(resourceBytes(row.path) == readBytes(committedAsset(row.fileName)));
    }
}

TEST(DenseScreenResources, NameTheBoardSizedPictureAtRatioOneAndTheLargestAboveTwo)
{
    EXPECT_EQ(bitmapAtRatio(assets::kBoardBitmap, 1), QString(":/bitmap/135"));
    EXPECT_EQ(bitmapAtRatio(assets::kBoardBitmap, 3), QString(":/bitmap/135@2x"));
    EXPECT_EQ(bitmapAtRatio(assets::kLampMaskBitmap, 0), QString(":/bitmap/137"));
}

// The names are the ones Qt's own high-resolution lookup finds from the board-sized name.
TEST(DenseScreenResources, AreFoundByQtsLookupForEachRatio)
{
    const struct {
        qreal screenRatio;
        QString found;
        qreal pictureRatio;
    } rows[] = {
        {1.0, ":/bitmap/135", 1.0},
        {1.5, ":/bitmap/135@2x", 2.0},
        {2.0, ":/bitmap/135@2x", 2.0},
        {3.0, ":/bitmap/135@2x", 2.0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.screenRatio);
        qreal pictureRatio = 1.0;  // left alone when the plain name is the answer
        EXPECT_EQ(qt_findAtNxFile(assets::kBoardBitmap, row.screenRatio, &pictureRatio), row.found);
        EXPECT_EQ(pictureRatio, row.pictureRatio);
    }
    // The scratch square has no larger picture.
    EXPECT_EQ(qt_findAtNxFile(assets::kScratchBitmap, 2.0), assets::kScratchBitmap);
}

TEST(DenseScreenResources, LoadWithTheBitmapReaderAtTwiceTheSizeAndRatioTwo)
{
    const struct {
        QString path;
        QSize size;
    } rows[] = {
        {":/bitmap/135@2x", {1028, 1024}},
        {":/bitmap/136@2x", {64, 64}},
        {":/bitmap/137@2x", {64, 64}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.path.toStdString());
        QImageReader reader(row.path, "bmp");
        const QImage image = reader.read();
        ASSERT_FALSE(image.isNull()) << reader.errorString().toStdString();
        EXPECT_EQ(image.size(), row.size);
        EXPECT_EQ(image.devicePixelRatio(), 2.0);
        EXPECT_EQ(image.deviceIndependentSize().toSize(), row.size / 2);
    }
}

}  // namespace
}  // namespace denseScreen
