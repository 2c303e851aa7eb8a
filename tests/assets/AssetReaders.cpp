/*
 * Turns the bytes of bitmap, wave and icon files into plain structs whose fields a test can check
 * one by one. The parsers share a bounds-checked little-endian cursor, so a file cut short ends in
 * a std::runtime_error. Header fields are mostly kept as stored, without judging them, while
 * pixels are unpacked with the top row first. Wave samples alone come from the game's own parser.
 * For icons with several images, the directory is read first, then an entry's data is cut out and
 * parsed by itself.
 */
#include "AssetReaders.h"

#include "platform/sound/WaveFile.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <span>
#include <stdexcept>

namespace {

// Borrows the vector, which must outlive the reader. Only u8 checks bounds; the wider reads are
// built on it and so inherit the check.
class Reader {
public:
    explicit Reader(const std::vector<std::uint8_t>& bytes) : bytes_(bytes) {}

    // Accepts an offset past the end; the next read throws, not the seek.
    void seek(std::size_t offset) { pos_ = offset; }
    std::size_t position() const { return pos_; }
    std::uint8_t u8()
    {
        if (pos_ >= bytes_.size())
            throw std::runtime_error("read past the end");
        return bytes_[pos_++];
    }
    std::uint16_t u16()
    {
        // Read in a statement of its own because the operands of | have no fixed order of
        // evaluation. Bytes 0x36 0x04 give 0x0436, or 1078.
        const std::uint16_t lo = u8();
        return std::uint16_t(lo | (u8() << 8));
    }
    std::uint32_t u32()
    {
        const std::uint32_t lo = u16();
        return lo | (std::uint32_t(u16()) << 16);
    }
    // Reinterprets the bits as signed, so 0xFFFFFFFF becomes -1; a bitmap's height may be
    // negative.
    std::int32_t i32() { return std::int32_t(u32()); }
    std::string tag()
    {
        std::string s;
        for (int i = 0; i < 4; ++i)
            s += char(u8());
        return s;
    }

private:
    const std::vector<std::uint8_t>& bytes_;
    std::size_t pos_ = 0;
};

// Entries are stored as blue, green, red and a filler byte. The cursor ends just behind the table,
// which parseIcon uses to find its pixels.
std::vector<Rgb> readQuads(Reader& in, std::size_t count)
{
    std::vector<Rgb> table;
    for (std::size_t i = 0; i < count; ++i) {
        const int b = in.u8();
        const int g = in.u8();
        const int r = in.u8();
        in.u8();
        table.push_back({r, g, b});
    }
    return table;
}

}  // namespace

std::vector<std::uint8_t> readBytes(const std::string& path)
{
    // Binary mode keeps line-end translation from altering the bytes. An empty file gives an empty
    // vector.
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot open " + path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string committedAsset(const std::string& fileName)
{
    return std::string(VINDREL_ASSET_DIR) + "/" + fileName;
}

std::string committedWindowsIcon()
{
    return VINDREL_WINDOWS_ICON;
}

// Expects palette indices of 8 or 4 bits; the compression field is recorded but not acted on.
BitmapData parseBitmap(const std::vector<std::uint8_t>& bytes)
{
    Reader in(bytes);
    BitmapData bmp;
    bmp.actualFileSize = bytes.size();
    if (in.u8() != 'B' || in.u8() != 'M')
        throw std::runtime_error("not a bitmap");
    bmp.fileSize = in.u32();
    in.u32();
    bmp.pixelOffset = in.u32();
    bmp.infoSize = in.u32();
    bmp.width = in.i32();
    bmp.height = in.i32();
    bmp.planes = in.u16();
    bmp.bitsPerPixel = in.u16();
    bmp.compression = in.u32();
    bmp.imageSize = in.u32();
    bmp.xPixelsPerMetre = in.i32();
    bmp.yPixelsPerMetre = in.i32();
    bmp.coloursUsed = in.u32();
    in.u32();
    // Zero colours used means a full table: 256 entries at 8 bits, 16 at 4 bits.
    const std::size_t entries = bmp.coloursUsed ? bmp.coloursUsed : (std::size_t(1) << bmp.bitsPerPixel);
    // The colour table follows the 14-byte file header and the info header, at offset 54 when the
    // latter has 40 bytes.
    in.seek(14 + bmp.infoSize);
    bmp.palette = readQuads(in, entries);

    const int rows = bmp.height < 0 ? -bmp.height : bmp.height;
    // Rows are padded to four bytes: 514 pixels at 8 bits take 516 bytes.
    const std::size_t rowBytes = (std::size_t(bmp.width) * std::size_t(bmp.bitsPerPixel) + 31) / 32 * 4;
    bmp.indices.assign(std::size_t(bmp.width) * std::size_t(rows), 0);
    for (int stored = 0; stored < rows; ++stored) {
        // A positive height stores the bottom row first, so of 512 rows the first stored is y =
        // 511. A negative height is already top-down.
        const int y = bmp.height > 0 ? rows - 1 - stored : stored;
        for (int x = 0; x < bmp.width; ++x) {
            const std::size_t bit = std::size_t(x) * std::size_t(bmp.bitsPerPixel);
            in.seek(bmp.pixelOffset + std::size_t(stored) * rowBytes + bit / 8);
            const int byte = in.u8();
            // At 4 bits the left pixel of a pair is the high half: x = 3 starts at bit 12, the low
            // half of byte 1.
            const int value = bmp.bitsPerPixel == 8 ? byte : (bit % 8 == 0 ? byte >> 4 : byte & 0x0F);
            bmp.indices[std::size_t(y) * std::size_t(bmp.width) + std::size_t(x)] = value;
        }
    }
    return bmp;
}

WaveData parseWaveAsset(const std::vector<std::uint8_t>& bytes)
{
    // Byte by byte: the tests check the files' exact header layout, which the game's parser reads loosely.
    Reader in(bytes);
    WaveData wave;
    wave.fileSize = bytes.size();
    if (in.tag() != "RIFF")
        throw std::runtime_error("not RIFF");
    wave.riffSize = in.u32();
    if (in.tag() != "WAVE")
        throw std::runtime_error("not WAVE");
    // A chunk header takes 8 bytes; a shorter remainder ends the walk.
    while (in.position() + 8 <= bytes.size()) {
        const std::string id = in.tag();
        const std::uint32_t size = in.u32();
        const std::size_t body = in.position();
        wave.chunkIds.push_back(id);
        if (id == "fmt ") {
            wave.formatSize = size;
            wave.formatTag = in.u16();
            wave.channels = in.u16();
            wave.sampleRate = in.u32();
            wave.byteRate = in.u32();
            wave.blockAlign = in.u16();
            wave.bitsPerSample = in.u16();
            // A format chunk under 18 bytes has no extra-size field, and extraSize keeps its -1.
            if (size >= 18)
                wave.extraSize = in.u16();
        }
        // Measured from the body's start, however many fields were read. Odd chunks carry a pad
        // byte: size 5 at body 20 leads to 26.
        in.seek(body + size + (size & 1));
    }
    std::string problem;
    const auto sound = parseWave(std::as_bytes(std::span(bytes)), &problem);
    if (!sound)
        throw std::runtime_error("the game cannot read it: " + problem);
    // Dividing by 32768 maps -32768 to exactly -1 and 32767 to just under 1.
    for (const std::int16_t sample : sound->samples)
        wave.samples.push_back(sample / 32768.0);
    return wave;
}

// Reads the first directory entry only, whatever the count, and takes one byte per pixel index.
IconData parseIcon(const std::vector<std::uint8_t>& bytes)
{
    Reader in(bytes);
    IconData icon;
    icon.fileSize = bytes.size();
    icon.reserved = in.u16();
    icon.type = in.u16();
    icon.count = in.u16();
    icon.entryWidth = in.u8();
    icon.entryHeight = in.u8();
    icon.entryColours = in.u8();
    in.u8();
    in.u16();
    icon.entryBitCount = in.u16();
    icon.entryBytes = in.u32();
    icon.entryOffset = in.u32();

    in.seek(icon.entryOffset);
    const std::uint32_t infoSize = in.u32();
    icon.dibWidth = in.i32();
    icon.dibHeight = in.i32();
    in.u16();
    icon.bitsPerPixel = in.u16();
    in.seek(icon.entryOffset + infoSize);
    icon.palette = readQuads(in, std::size_t(1) << icon.bitsPerPixel);

    const int w = icon.dibWidth;
    // The stored height counts colour rows and mask rows together, so 64 means a picture 32 high.
    const int h = icon.dibHeight / 2;
    const std::size_t colourRow = (std::size_t(w) * std::size_t(icon.bitsPerPixel) + 31) / 32 * 4;
    const std::size_t maskRow = (std::size_t(w) + 31) / 32 * 4;
    const std::size_t colourStart = in.position();
    const std::size_t maskStart = colourStart + colourRow * std::size_t(h);
    icon.indices.assign(std::size_t(w) * std::size_t(h), 0);
    icon.transparent.assign(std::size_t(w) * std::size_t(h), false);
    for (int stored = 0; stored < h; ++stored) {
        const int y = h - 1 - stored;
        for (int x = 0; x < w; ++x) {
            in.seek(colourStart + std::size_t(stored) * colourRow + std::size_t(x));
            icon.indices[std::size_t(y) * std::size_t(w) + std::size_t(x)] = in.u8();
            in.seek(maskStart + std::size_t(stored) * maskRow + std::size_t(x) / 8);
            // The leftmost pixel is the highest bit: x = 10 is bit 5 of byte 1. A set bit means
            // transparent.
            icon.transparent[std::size_t(y) * std::size_t(w) + std::size_t(x)] = (in.u8() >> (7 - x % 8)) & 1;
        }
    }
    return icon;
}

// Offsets and sizes are not checked against the file here; iconEntryData does that.
IconDirectory parseIconDirectory(const std::vector<std::uint8_t>& bytes)
{
    Reader in(bytes);
    IconDirectory directory;
    directory.reserved = in.u16();
    directory.type = in.u16();
    const int count = in.u16();
    for (int i = 0; i < count; ++i) {
        IconDirectoryEntry entry;
        entry.width = in.u8();
        entry.height = in.u8();
        entry.colours = in.u8();
        entry.reserved = in.u8();
        entry.planes = in.u16();
        entry.bitCount = in.u16();
        entry.bytes = in.u32();
        entry.offset = in.u32();
        directory.entries.push_back(entry);
    }
    return directory;
}

std::vector<std::uint8_t> iconEntryData(const std::vector<std::uint8_t>& bytes, const IconDirectoryEntry& entry)
{
    // Widened before adding, so a 64-bit size_t cannot wrap. An entry ending exactly at the file's
    // end passes.
    if (std::size_t(entry.offset) + entry.bytes > bytes.size())
        throw std::runtime_error("icon entry runs past the end of the file");
    const auto start = bytes.begin() + std::ptrdiff_t(entry.offset);
    return {start, start + std::ptrdiff_t(entry.bytes)};
}

bool isPng(const std::vector<std::uint8_t>& data)
{
    static const std::uint8_t signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // The size test must come first, as std::equal reads eight bytes from data without knowing its
    // length.
    return data.size() >= sizeof signature && std::equal(std::begin(signature), std::end(signature), data.begin());
}

// Takes one entry's data, starting at the info header with no file header before it.
IconBitmap32 parseIconBitmap32(const std::vector<std::uint8_t>& data)
{
    Reader in(data);
    IconBitmap32 bitmap;
    bitmap.infoSize = in.u32();
    bitmap.width = in.i32();
    bitmap.height = in.i32();
    bitmap.planes = in.u16();
    bitmap.bitsPerPixel = in.u16();
    bitmap.compression = in.u32();
    // Checked before the sizes are derived, since the loops below use one side for both
    // directions.
    if (bitmap.bitsPerPixel != 32 || bitmap.width <= 0 || bitmap.height != 2 * bitmap.width)
        throw std::runtime_error("not a square 32-bit icon bitmap");
    const std::size_t side = std::size_t(bitmap.width);
    const std::size_t maskRow = (side + 31) / 32 * 4;
    // No colour table at 32 bits: pixels follow the header directly, and their rows need no
    // padding.
    const std::size_t colourStart = bitmap.infoSize;
    const std::size_t maskStart = colourStart + side * side * 4;
    bitmap.argb.assign(side * side, 0);
    bitmap.masked.assign(side * side, false);
    for (std::size_t stored = 0; stored < side; ++stored) {
        const std::size_t y = side - 1 - stored;  // bottom row first
        for (std::size_t x = 0; x < side; ++x) {
            in.seek(colourStart + (stored * side + x) * 4);
            // Stored blue, green, red, alpha: bytes 10 20 30 FF in hex read as 0xFF302010.
            bitmap.argb[y * side + x] = in.u32();
            in.seek(maskStart + stored * maskRow + x / 8);
            bitmap.masked[y * side + x] = (in.u8() >> (7 - x % 8)) & 1;
        }
    }
    return bitmap;
}
