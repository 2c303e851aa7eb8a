/*
 * Encodes a palette image as an uncompressed bitmap file: sizes are computed first because the
 * headers state them, then headers, colour table and pixel rows are appended in file order.
 */
#include "tools/BitmapFile.h"

#include "tools/ByteWriter.h"

#include <stdexcept>

namespace {

constexpr std::uint32_t kFileHeaderSize = 14;
constexpr std::uint32_t kInfoHeaderSize = 40;
constexpr std::int32_t kPixelsPerMetre = 2834;  // 72 dpi

}  // namespace

std::vector<std::uint8_t> encodeBitmap(const IndexedImage& image, int bitsPerPixel)
{
    if (bitsPerPixel != 4 && bitsPerPixel != 8)
        throw std::invalid_argument("only 4 and 8 bits per pixel are written");
    const std::size_t tableEntries = std::size_t(1) << bitsPerPixel;
    // The headers say "full table", so 4 bits need exactly 16 entries and 8 bits exactly 256.
    if (image.palette.size() != tableEntries)
        throw std::invalid_argument("palette size does not match the bit depth");

    // Rounds the row up to whole 32-bit units: 514 pixels at 8 bits are 4112 bits, giving 129
    // units or 516 bytes.
    const std::uint32_t rowBytes = ((std::uint32_t(image.width) * std::uint32_t(bitsPerPixel) + 31) / 32) * 4;
    const std::uint32_t pixelBytes = rowBytes * std::uint32_t(image.height);
    const std::uint32_t tableBytes = std::uint32_t(tableEntries) * 4;
    // At 8 bits this is 14 + 40 + 1024 = 1078.
    const std::uint32_t pixelOffset = kFileHeaderSize + kInfoHeaderSize + tableBytes;

    ByteWriter out;
    out.u8('B');
    out.u8('M');
    out.u32(pixelOffset + pixelBytes);
    out.u16(0);
    out.u16(0);
    out.u32(pixelOffset);

    out.u32(kInfoHeaderSize);
    out.i32(image.width);
    out.i32(image.height);  // positive: bottom-up
    out.u16(1);
    out.u16(std::uint16_t(bitsPerPixel));
    out.u32(0);  // BI_RGB
    out.u32(pixelBytes);
    out.i32(kPixelsPerMetre);
    out.i32(kPixelsPerMetre);
    out.u32(0);  // colours used: the full table
    out.u32(0);  // all colours important

    writeColourTable(out, image.palette);

    for (int y = image.height - 1; y >= 0; --y) {
        std::uint32_t written = 0;
        if (bitsPerPixel == 8) {
            for (int x = 0; x < image.width; ++x)
                out.u8(image.at(x, y));
            written = std::uint32_t(image.width);
        } else {
            for (int x = 0; x < image.width; x += 2) {
                const std::uint8_t hi = image.at(x, y);
                // With an odd width the last byte has no right-hand pixel, and its low half is 0.
                const std::uint8_t lo = x + 1 < image.width ? image.at(x + 1, y) : 0;
                out.u8(std::uint8_t((hi << 4) | (lo & 0x0F)));
            }
            // Rounded up for odd widths: 5 pixels take 3 bytes, and one byte of padding follows.
            written = std::uint32_t(image.width + 1) / 2;
        }
        for (; written < rowBytes; ++written)
            out.u8(0);
    }
    return out.bytes();
}

void writeColourTable(ByteWriter& out, const std::vector<Rgb8>& palette)
{
    for (const Rgb8& c : palette) {
        out.u8(c.b);
        out.u8(c.g);
        out.u8(c.r);
        out.u8(0);
    }
}
