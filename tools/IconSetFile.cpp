/*
 * Builds an icon file in memory: a header, a directory with one entry per picture, then the
 * picture data in the same order. All pictures are encoded first, because the directory states
 * each one's size and offset before any data appears. An unsuitable size or pixel count throws, so
 * no partial file is returned.
 */
#include "tools/IconSetFile.h"

#include "tools/ByteWriter.h"

#include <stdexcept>

namespace {

constexpr std::uint16_t kIconSetType = 1;
constexpr std::uint32_t kIconSetHeaderSize = 6;
constexpr std::uint32_t kDirectoryEntrySize = 16;
constexpr std::uint32_t kEntryInfoHeaderSize = 40;
constexpr int kLargestIconSide = 256;  // written as 0 in the directory's one-byte fields
constexpr std::uint16_t kEntryBitsPerPixel = 32;

std::vector<std::uint8_t> encodeBitmapEntry(const IconSetImage& image)
{
    const int side = image.size;
    if (image.argb.size() != std::size_t(side) * std::size_t(side))
        throw std::invalid_argument("icon image has the wrong number of pixels");
    const std::uint32_t colourBytes = std::uint32_t(side) * std::uint32_t(side) * 4;
    // Mask rows are padded to whole 32-bit words: side 16 takes 4 bytes, side 48 takes (48 + 31) /
    // 32 * 4 = 8.
    const std::uint32_t maskRow = (std::uint32_t(side) + 31) / 32 * 4;

    ByteWriter out;
    out.u32(kEntryInfoHeaderSize);
    out.i32(side);
    out.i32(side * 2);  // colour rows and mask rows together
    out.u16(1);
    out.u16(kEntryBitsPerPixel);
    out.u32(0);
    out.u32(colourBytes + maskRow * std::uint32_t(side));
    out.i32(0);
    out.i32(0);
    out.u32(0);
    out.u32(0);
    // Bitmap rows are stored bottom first, while `argb` starts at the top, so y runs backwards
    // here and in the mask.
    for (int y = side - 1; y >= 0; --y)
        for (int x = 0; x < side; ++x)
            out.u32(image.argb[std::size_t(y) * std::size_t(side) + std::size_t(x)]);  // B, G, R, A
    // Windows draws 32-bit entries by their alpha; the mask serves what draws without it.
    for (int y = side - 1; y >= 0; --y)
        for (std::uint32_t byte = 0; byte < maskRow; ++byte) {
            std::uint8_t bits = 0;
            for (int bit = 0; bit < 8; ++bit) {
                const int x = int(byte) * 8 + bit;
                // Only alpha 0 sets a mask bit; the faintest visible pixel stays opaque in the
                // mask. The leftmost pixel takes the highest bit, and padding bits past `side`
                // stay 0.
                if (x < side && (image.argb[std::size_t(y) * std::size_t(side) + std::size_t(x)] >> 24) == 0)
                    bits |= std::uint8_t(0x80 >> bit);
            }
            out.u8(bits);
        }
    return out.bytes();
}

}  // namespace

std::vector<std::uint8_t> encodeIconSet(const std::vector<IconSetImage>& images)
{
    std::vector<std::vector<std::uint8_t>> data;
    for (const IconSetImage& image : images) {
        if (image.size < 1 || image.size > kLargestIconSide)
            throw std::invalid_argument("icon images are 1 to 256 pixels square");
        // PNG data wins when both forms are present. Its bytes are not compared with `size`, which
        // the caller must keep in agreement.
        data.push_back(image.png.empty() ? encodeBitmapEntry(image) : image.png);
    }

    ByteWriter out;
    out.u16(0);
    out.u16(kIconSetType);
    out.u16(std::uint16_t(images.size()));
    // Data starts right after the directory: with two images the first offset is 6 + 2 * 16 = 38,
    // and each later one adds the length of the data before it.
    std::uint32_t offset = kIconSetHeaderSize + kDirectoryEntrySize * std::uint32_t(images.size());
    for (std::size_t i = 0; i < images.size(); ++i) {
        const std::uint8_t side = std::uint8_t(images[i].size == kLargestIconSide ? 0 : images[i].size);
        out.u8(side);
        out.u8(side);
        out.u8(0);  // not a palette image
        out.u8(0);
        out.u16(1);
        out.u16(kEntryBitsPerPixel);
        out.u32(std::uint32_t(data[i].size()));
        out.u32(offset);
        offset += std::uint32_t(data[i].size());
    }
    for (const std::vector<std::uint8_t>& bytes : data)
        out.append(bytes);
    return out.bytes();
}
