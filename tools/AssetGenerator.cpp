#include "tools/AssetGenerator.h"

#include "tools/BitmapFile.h"
#include "tools/BoardLayout.h"
#include "tools/BoardPainter.h"
#include "tools/ByteWriter.h"
#include "tools/DetMath.h"
#include "tools/IconFile.h"
#include "tools/IconPainter.h"
#include "tools/IconSetFile.h"
#include "tools/LampGeometry.h"
#include "tools/LampPainter.h"
#include "tools/Quantiser.h"
#include "tools/SoundSynth.h"
#include "tools/WaveFile.h"

#include <QBuffer>
#include <QImage>

#include <stdexcept>

namespace {

constexpr int kBoardSupersample = 4;
// The board, the lit lamp and its mask at these multiples of their size, for dense screens.
constexpr int kRatios[] = {1, 2};
constexpr int kFullPalette = 256;
constexpr int kIconSize = 32;
constexpr int kLargeIconSize = 256;
// The sizes the Linux package installs and the game's windows carry; the Windows icon holds them all.
constexpr int kInstalledIconSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};
const Rgb8 kWhite{255, 255, 255};
const Rgb8 kBrightestLitColour{255, 254, 254};  // a lit pixel must never be pure white

std::uint8_t to8Bit(double v)
{
    // Adding 0.5 rounds to nearest, since the cast cuts off the fraction: 0.5 gives 128. The clamp
    // catches values outside 0 to 1, which would not fit a byte.
    return std::uint8_t(detmath::clamp(v * 255.0 + 0.5, 0.0, 255.0));
}

Rgb8 to8Bit(const Colour& c)
{
    return {to8Bit(c.r), to8Bit(c.g), to8Bit(c.b)};
}

std::vector<Rgb8> pixelsOf(const FloatImage& image)
{
    std::vector<Rgb8> pixels;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            pixels.push_back(to8Bit(image.at(x, y)));
    return pixels;
}

std::string pathIn(const std::string& directory, const std::string& name)
{
    return directory + "/" + name;
}

// "board.bmp" at the board's own size, "board@2x.bmp" at twice it: the names Qt looks for.
std::string atRatio(const std::string& stem, int ratio)
{
    return ratio == 1 ? stem + ".bmp" : stem + "@" + std::to_string(ratio) + "x.bmp";
}

void writeBoard(const std::string& directory, int ratio)
{
    const FloatImage board = paintBoard(kBoardSupersample, ratio);
    const IndexedImage indexed =
        quantise(pixelsOf(board), board.width(), board.height(), kFullPalette, PaletteUse::EveryEntryUsed);
    writeFile(pathIn(directory, atRatio("board", ratio)), encodeBitmap(indexed, 8));
}

// The lit bulb on the disc, pure white elsewhere, in a 256-entry table with white last.
void writeLitLamp(const std::string& directory, int ratio)
{
    const int size = kLampSquareSize * ratio;
    const FloatImage bulb = paintLitBulb(ratio);
    std::vector<Rgb8> discPixels;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            if (inLampDisc(ratio, x, y)) {
                Rgb8 c = to8Bit(bulb.at(x, y));
                if (c == kWhite)
                    c = kBrightestLitColour;
                discPixels.push_back(c);
            }
    const IndexedImage fitted = quantise(discPixels, int(discPixels.size()), 1, kFullPalette - 1, PaletteUse::AsFitted);

    IndexedImage lit;
    lit.width = size;
    lit.height = size;
    lit.palette = fitted.palette;
    lit.palette.resize(kFullPalette - 1, Rgb8{0, 0, 0});
    lit.palette.push_back(kWhite);
    std::size_t next = 0;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            lit.pixels.push_back(inLampDisc(ratio, x, y) ? fitted.pixels[next++] : std::uint8_t(kFullPalette - 1));
    writeFile(pathIn(directory, atRatio("lamp-lit", ratio)), encodeBitmap(lit, 8));
}

template <typename IsWhite>
IndexedImage sixteenColourSquare(int size, IsWhite isWhite)
{
    IndexedImage square;
    square.width = size;
    square.height = size;
    square.palette = standardSixteenColours();
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            square.pixels.push_back(isWhite(x, y) ? kStandardWhite : kStandardBlack);
    return square;
}

void writeMask(const std::string& directory, int ratio)
{
    const IndexedImage mask =
        sixteenColourSquare(kLampSquareSize * ratio, [ratio](int x, int y) { return inLampDisc(ratio, x, y); });
    writeFile(pathIn(directory, atRatio("lamp-mask", ratio)), encodeBitmap(mask, 4));
}

// The flash composes the lamp in it whole, so it has no content worth a finer copy.
void writeScratch(const std::string& directory)
{
    writeFile(pathIn(directory, "scratch.bmp"),
              encodeBitmap(sixteenColourSquare(kLampSquareSize, [](int, int) { return true; }), 4));
}

void writeSounds(const std::string& directory)
{
    for (const ToneSound& tone : toneSounds())
        writeFile(pathIn(directory, tone.name + ".wav"), encodeWave(synthesiseTone(tone)));
    writeFile(pathIn(directory, buzzerSound().name + ".wav"), encodeWave(synthesiseBuzzer(buzzerSound())));
}

std::vector<std::uint8_t> writePng(const std::string& path, const QImage& image)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        throw std::runtime_error("cannot encode " + path);
    std::vector<std::uint8_t> bytes(png.begin(), png.end());
    writeFile(path, bytes);
    return bytes;
}

// The small icon as the desktop wants it: the same pixels, transparency as alpha.
QImage smallIconImage(const IndexedImage& indexed, const std::vector<bool>& transparent)
{
    QImage image(kIconSize, kIconSize, QImage::Format_ARGB32);
    for (int y = 0; y < kIconSize; ++y)
        for (int x = 0; x < kIconSize; ++x) {
            // Pixels and flags are stored row by row: x = 3, y = 2 is entry 2 * 32 + 3 = 67.
            const std::size_t at = std::size_t(y) * kIconSize + std::size_t(x);
            const Rgb8 c = indexed.palette[indexed.pixels[at]];
            image.setPixel(x, y, qRgba(c.r, c.g, c.b, transparent[at] ? 0 : 255));
        }
    return image;
}

QImage writeSmallIcon(const std::string& directory)
{
    const IconPicture icon = paintIcon(kIconSize);
    std::vector<bool> transparent;
    std::vector<Rgb8> pixels;
    for (int y = 0; y < kIconSize; ++y)
        for (int x = 0; x < kIconSize; ++x) {
            transparent.push_back(iconPixelTransparent(x, y));
            // Transparent pixels are black, so the AND-then-XOR drawing leaves the background.
            pixels.push_back(transparent.back() ? Rgb8{0, 0, 0} : to8Bit(icon.colour.at(x, y)));
        }
    IndexedImage indexed = quantise(pixels, kIconSize, kIconSize, kFullPalette, PaletteUse::AsFitted);
    indexed.palette.resize(kFullPalette, Rgb8{0, 0, 0});
    writeFile(pathIn(directory, "vindrel.ico"), encodeIcon(indexed, transparent));
    const QImage image = smallIconImage(indexed, transparent);
    writePng(pathIn(directory, "vindrel-32.png"), image);
    return image;
}

// Returns the PNG's bytes.
std::vector<std::uint8_t> writeLargeIcon(const std::string& directory)
{
    const IconPicture icon = paintIcon(kLargeIconSize);
    QImage image(kLargeIconSize, kLargeIconSize, QImage::Format_ARGB32);
    for (int y = 0; y < kLargeIconSize; ++y)
        for (int x = 0; x < kLargeIconSize; ++x) {
            const Rgb8 c = to8Bit(icon.colour.at(x, y));
            const std::uint8_t a = to8Bit(icon.alpha[std::size_t(y) * kLargeIconSize + std::size_t(x)]);
            image.setPixel(x, y, qRgba(c.r, c.g, c.b, a));
        }
    return writePng(pathIn(directory, "vindrel-256.png"), image);
}

std::vector<std::uint32_t> straightArgb(const QImage& image)
{
    const QImage straight = image.convertToFormat(QImage::Format_ARGB32);
    std::vector<std::uint32_t> pixels;
    for (int y = 0; y < straight.height(); ++y)
        for (int x = 0; x < straight.width(); ++x)
            pixels.push_back(straight.pixel(x, y));
    return pixels;
}

// Each size as the package installs it: the 32-pixel and 256-pixel pictures as drawn, the others
// scaled from the large PNG just as the program scales it. The large one stays a PNG (an
// uncompressed 256-pixel entry would be a quarter of a megabyte); the small ones are plain 32-bit
// bitmaps with a mask, which every reader of icon files takes and which need no PNG encoder to
// come out the same.
void writeWindowsIcon(const std::string& path, const QImage& small, const std::vector<std::uint8_t>& largePng)
{
    const QImage large = QImage::fromData(largePng.data(), int(largePng.size()), "PNG");
    if (large.isNull())
        throw std::runtime_error("cannot read back the large icon");
    std::vector<IconSetImage> images;
    for (const int size : kInstalledIconSizes) {
        IconSetImage entry;
        entry.size = size;
        if (size == kLargeIconSize)
            entry.png = largePng;
        else if (size == kIconSize)
            entry.argb = straightArgb(small);
        else
            entry.argb = straightArgb(large.scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        images.push_back(entry);
    }
    writeFile(path, encodeIconSet(images));
}

}  // namespace

void generateAssets(const std::string& directory, const std::string& windowsIconPath)
{
    writeSounds(directory);
    for (const int ratio : kRatios)
        writeMask(directory, ratio);
    writeScratch(directory);
    for (const int ratio : kRatios)
        writeLitLamp(directory, ratio);
    const QImage small = writeSmallIcon(directory);
    writeWindowsIcon(windowsIconPath, small, writeLargeIcon(directory));
    for (const int ratio : kRatios)
        writeBoard(directory, ratio);
}
