/*
 * Checks the window icon in two ways: through parseIcon, which exposes header fields, palette
 * indices and mask bits, and through Qt's own image loading, which also covers the 256-pixel PNG.
 * The picture tests index the 32 by 32 image directly, row by row from the top.
 */
#include "AssetReaders.h"

#include <QImage>

#include <gtest/gtest.h>

#include <string>

namespace {

IconData loadIcon()
{
    return parseIcon(readBytes(committedAsset("vindrel.ico")));
}

TEST(IconAsset, IsOne32PixelImageWith256ColoursAndAMask)
{
    const IconData icon = loadIcon();
    EXPECT_EQ(icon.reserved, 0);
    EXPECT_EQ(icon.type, 1);
    EXPECT_EQ(icon.count, 1);
    EXPECT_EQ(icon.entryWidth, 32);
    EXPECT_EQ(icon.entryHeight, 32);
    // The field is one byte, so 256 colours are written as 0.
    EXPECT_EQ(icon.entryColours, 0);
    EXPECT_EQ(icon.entryBitCount, 8);
    EXPECT_EQ(icon.dibWidth, 32);
    EXPECT_EQ(icon.dibHeight, 64);
    EXPECT_EQ(icon.bitsPerPixel, 8);
    EXPECT_EQ(icon.palette.size(), 256u);
    EXPECT_EQ(icon.entryOffset + icon.entryBytes, icon.fileSize);
    // Header, palette, colour rows and mask rows: 40 + 1024 + 1024 + 128 = 2216 bytes.
    EXPECT_EQ(icon.entryBytes, 40u + 1024u + 32u * 32u + 32u * 4u);
}

TEST(IconAsset, HasRoundedCornersOf101TransparentPixels)
{
    const IconData icon = loadIcon();
    int transparent = 0;
    for (bool t : icon.transparent)
        transparent += t;
    // Not a multiple of four, so the four corners can't all be cut alike.
    EXPECT_EQ(transparent, 101);
    // All of them in the corners, with the corner pixels themselves clear.
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            // Columns and rows 12 to 19 form a cross that must be opaque throughout.
            const bool inCorner = (x < 12 || x > 19) && (y < 12 || y > 19);
            if (icon.transparent[std::size_t(y) * 32 + std::size_t(x)]) {
                EXPECT_TRUE(inCorner) << "at " << x << "," << y;
            }
        }
    for (const auto& [x, y] : {std::pair{0, 0}, {31, 0}, {0, 31}, {31, 31}})
        EXPECT_TRUE(icon.transparent[std::size_t(y) * 32 + std::size_t(x)]);
}

struct IconDiscRow {
    std::string what;
    int x;
    int y;
    Rgb typical;
};

TEST(IconAsset, ShowsTheFourPadsInTheirCorners)
{
    const IconData icon = loadIcon();
    const IconDiscRow discs[] = {
        {"yellow top-left", 10, 10, {220, 205, 45}},
        {"red top-right", 21, 10, {215, 30, 25}},
        {"blue bottom-left", 10, 21, {35, 115, 230}},
        {"orange bottom-right", 21, 21, {225, 125, 35}},
    };
    for (const IconDiscRow& row : discs) {
        SCOPED_TRACE(row.what);
        // From position to palette index to colour: (10, 10) is element 330. One pixel stands for
        // the whole pad, hence the wide tolerance.
        const Rgb c = icon.palette[std::size_t(icon.indices[std::size_t(row.y) * 32 + std::size_t(row.x)])];
        EXPECT_NEAR(c.r, row.typical.r, 50);
        EXPECT_NEAR(c.g, row.typical.g, 50);
        EXPECT_NEAR(c.b, row.typical.b, 50);
    }
    const Rgb face = icon.palette[std::size_t(icon.indices[16 * 32 + 16])];
    EXPECT_LT(face.r + face.g + face.b, 120) << "black face between the pads";
}

TEST(IconAsset, LoadsInQtWithTransparentCorners)
{
    const QImage small(QString::fromStdString(committedAsset("vindrel.ico")));
    // A file that fails to load gives an empty image, so the size is asserted before any pixel is
    // read.
    ASSERT_EQ(small.size(), QSize(32, 32));
    EXPECT_EQ(qAlpha(small.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(small.pixel(16, 16)), 255);

    const QImage large(QString::fromStdString(committedAsset("vindrel-256.png")));
    ASSERT_EQ(large.size(), QSize(256, 256));
    EXPECT_EQ(qAlpha(large.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(large.pixel(128, 128)), 255);
}

}  // namespace
