/*
 * Serialises a palette image as an icon file: directory, info header, colour table, colour rows,
 * then mask rows. The sizes are worked out first because the directory and header state them ahead
 * of the data. Both pixel blocks run from the bottom row up, while the inputs are stored top row
 * first.
 */
#include "tools/IconFile.h"

#include "tools/BitmapFile.h"
#include "tools/ByteWriter.h"

#include <stdexcept>

namespace {

constexpr std::uint16_t kIconType = 1;
// Also the offset of the image data, which follows the directory directly.
constexpr std::uint32_t kDirectorySize = 6 + 16;
constexpr std::uint32_t kIconInfoHeaderSize = 40;
constexpr int kBitsPerPixel = 8;
constexpr std::size_t kTableEntries = 256;

}  // namespace

// The mask needs one entry per pixel, in the same row order as the image's pixels.
std::vector<std::uint8_t> encodeIcon(const IndexedImage& image, const std::vector<bool>& transparent)
{
    if (image.palette.size() != kTableEntries || image.width > 255 || image.height > 255)
        throw std::invalid_argument("icon must be at most 255 pixels square with 256 colours");
    // Rows are padded to four bytes: a width of 33 takes 36 bytes of colour and 8 of mask.
    const std::uint32_t colourRow = (std::uint32_t(image.width) + 3) / 4 * 4;
    const std::uint32_t maskRow = (std::uint32_t(image.width) + 31) / 32 * 4;
    const std::uint32_t pixelBytes = (colourRow + maskRow) * std::uint32_t(image.height);
    // For 32 x 32 this is 40 + 1024 + 36 * 32 = 2216 bytes.
    const std::uint32_t imageBytes = kIconInfoHeaderSize + kTableEntries * 4 + pixelBytes;

    ByteWriter out;
    out.u16(0);
    out.u16(kIconType);
    out.u16(1);
    out.u8(std::uint8_t(image.width));
    out.u8(std::uint8_t(image.height));
    out.u8(0);  // 256 colours
    out.u8(0);
    out.u16(1);
    out.u16(kBitsPerPixel);
    out.u32(imageBytes);
    out.u32(kDirectorySize);

    out.u32(kIconInfoHeaderSize);
    out.i32(image.width);
    out.i32(image.height * 2);  // colour rows and mask rows together
    out.u16(1);
    out.u16(kBitsPerPixel);
    out.u32(0);
    out.u32(pixelBytes);
    out.i32(0);
    out.i32(0);
    out.u32(0);
    out.u32(0);
    writeColourTable(out, image.palette);
    for (int y = image.height - 1; y >= 0; --y) {
        for (int x = 0; x < image.width; ++x)
            out.u8(image.at(x, y));
        for (std::uint32_t pad = std::uint32_t(image.width); pad < colourRow; ++pad)
            out.u8(0);
    }
    for (int y = image.height - 1; y >= 0; --y) {
        for (std::uint32_t byte = 0; byte < maskRow; ++byte) {
            std::uint8_t bits = 0;
            for (int bit = 0; bit < 8; ++bit) {
                const int x = int(byte) * 8 + bit;
                // The leftmost pixel takes the highest bit. The width test comes first so that
                // padding bits stay 0 and do not read entries of the next row.
                if (x < image.width && transparent[std::size_t(y) * std::size_t(image.width) + std::size_t(x)])
                    bits |= std::uint8_t(0x80 >> bit);
            }
            out.u8(bits);
        }
    }
    return out.bytes();
}
