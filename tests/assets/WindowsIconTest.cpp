#include "AssetReaders.h"

#include "resources/AppIcon.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The sizes the Linux package installs under share/icons/hicolor.
const std::vector<int> kInstalledSizes = {16, 22, 24, 32, 48, 64, 128, 256};

int sideOf(int stored)
{
    return stored == 0 ? 256 : stored;
}

// The picture the package installs at this size: the program's icon written as a PNG and read back.
QImage installedIcon(int size)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!assets::iconImage(size).save(&buffer, "PNG"))
        return {};
    return QImage::fromData(png, "PNG").convertToFormat(QImage::Format_ARGB32);
}

QImage imageOf(const IconBitmap32& bitmap)
{
    QImage image(bitmap.width, bitmap.width, QImage::Format_ARGB32);
    for (int y = 0; y < bitmap.width; ++y)
        for (int x = 0; x < bitmap.width; ++x)
            image.setPixel(x, y, bitmap.argb[std::size_t(y) * std::size_t(bitmap.width) + std::size_t(x)]);
    return image;
}

int differingPixels(const QImage& a, const QImage& b)
{
    int count = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            count += a.pixel(x, y) != b.pixel(x, y);
    return count;
}

TEST(WindowsIcon, HoldsEachSizeThePackageInstallsOnce)
{
    const std::vector<std::uint8_t> bytes = readBytes(committedWindowsIcon());
    const IconDirectory directory = parseIconDirectory(bytes);
    EXPECT_EQ(directory.reserved, 0);
    EXPECT_EQ(directory.type, 1);

    std::vector<int> sizes;
    std::size_t dataStart = 6 + 16 * directory.entries.size();
    for (const IconDirectoryEntry& entry : directory.entries) {
        SCOPED_TRACE(sideOf(entry.width));
        sizes.push_back(sideOf(entry.width));
        EXPECT_EQ(entry.height, entry.width);
        EXPECT_EQ(entry.colours, 0);
        EXPECT_EQ(entry.reserved, 0);
        EXPECT_EQ(entry.planes, 1);
        EXPECT_EQ(entry.bitCount, 32);
        // One after another after the directory, none overlapping, nothing after the last.
        EXPECT_EQ(entry.offset, dataStart);
        dataStart = std::size_t(entry.offset) + entry.bytes;
    }
    EXPECT_EQ(sizes, kInstalledSizes);
    EXPECT_EQ(dataStart, bytes.size());
}

TEST(WindowsIcon, EachEntryHasThePixelsOfTheInstalledIconOfItsSize)
{
    const std::vector<std::uint8_t> bytes = readBytes(committedWindowsIcon());
    for (const IconDirectoryEntry& entry : parseIconDirectory(bytes).entries) {
        const int side = sideOf(entry.width);
        SCOPED_TRACE(side);
        const std::vector<std::uint8_t> data = iconEntryData(bytes, entry);
        QImage stored;
        if (isPng(data)) {
            stored = QImage::fromData(data.data(), int(data.size()), "PNG").convertToFormat(QImage::Format_ARGB32);
        } else {
            // The 256-pixel entry is a PNG, as Windows Vista and later read it; as a bitmap it would take 256 KiB.
            EXPECT_NE(side, 256) << "the 256-pixel entry is a PNG";
            const IconBitmap32 bitmap = parseIconBitmap32(data);
            EXPECT_EQ(bitmap.infoSize, 40u);
            EXPECT_EQ(bitmap.width, side);
            EXPECT_EQ(bitmap.height, 2 * side);
            EXPECT_EQ(bitmap.planes, 1);
            EXPECT_EQ(bitmap.compression, 0u);
            // The mask leaves out exactly the fully transparent pixels.
            int maskMismatches = 0;
            for (std::size_t i = 0; i < bitmap.argb.size(); ++i)
                maskMismatches += bitmap.masked[i] != ((bitmap.argb[i] >> 24) == 0);
            EXPECT_EQ(maskMismatches, 0);
            stored = imageOf(bitmap);
        }
        const QImage installed = installedIcon(side);
        ASSERT_EQ(stored.size(), QSize(side, side));
        ASSERT_EQ(installed.size(), QSize(side, side));
        EXPECT_EQ(differingPixels(stored, installed), 0);
        // The two drawn sizes, also against their committed files themselves.
        if (side == 32 || side == 256) {
            const QImage committed =
                QImage(QString::fromStdString(committedAsset("vindrel-" + std::to_string(side) + ".png")))
                    .convertToFormat(QImage::Format_ARGB32);
            ASSERT_EQ(committed.size(), QSize(side, side));
            EXPECT_EQ(differingPixels(stored, committed), 0);
        }
    }
}

// Another reader of icon files, Qt's own, finds every size.
TEST(WindowsIcon, ReadsInQtAtEverySize)
{
    QImageReader reader(QString::fromStdString(committedWindowsIcon()), "ico");
    ASSERT_EQ(reader.imageCount(), 8);
    std::vector<int> sizes;
    for (int i = 0; i < reader.imageCount(); ++i) {
        ASSERT_TRUE(reader.jumpToImage(i));
        const QImage image = reader.read();
        EXPECT_EQ(image.width(), image.height());
        sizes.push_back(image.width());
    }
    EXPECT_EQ(sizes, kInstalledSizes);
}

}  // namespace
