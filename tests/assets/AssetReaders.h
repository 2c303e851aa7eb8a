#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Parsers for the committed asset files, written from the formats alone so the
// tests do not share code with the generator.

std::vector<std::uint8_t> readBytes(const std::string& path);
std::string committedAsset(const std::string& fileName);  // path under resources/assets
std::string committedWindowsIcon();                       // resources/vindrel.ico

struct Rgb {
    int r = 0;
    int g = 0;
    int b = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

struct BitmapData {
    std::uint32_t fileSize = 0;
    std::uint32_t pixelOffset = 0;
    std::uint32_t infoSize = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;  // as stored: positive means bottom-up
    int planes = 0;
    int bitsPerPixel = 0;
    std::uint32_t compression = 0;
    std::uint32_t imageSize = 0;
    std::int32_t xPixelsPerMetre = 0;
    std::int32_t yPixelsPerMetre = 0;
    std::uint32_t coloursUsed = 0;
    std::vector<Rgb> palette;
    std::vector<int> indices;  // top row first
    std::size_t actualFileSize = 0;

    int index(int x, int y) const { return indices[std::size_t(y) * std::size_t(width) + std::size_t(x)]; }
    Rgb colour(int x, int y) const { return palette[std::size_t(index(x, y))]; }
};

BitmapData parseBitmap(const std::vector<std::uint8_t>& bytes);

struct WaveData {
    std::vector<std::string> chunkIds;  // in file order, after "WAVE"
    std::uint32_t riffSize = 0;
    std::uint32_t formatSize = 0;
    int formatTag = 0;
    int channels = 0;
    std::uint32_t sampleRate = 0;
    std::uint32_t byteRate = 0;
    int blockAlign = 0;
    int bitsPerSample = 0;
    int extraSize = -1;
    std::vector<double> samples;  // -1..1, as the game reads them
    std::size_t fileSize = 0;
};

WaveData parseWaveAsset(const std::vector<std::uint8_t>& bytes);

struct IconData {
    int reserved = 0;
    int type = 0;
    int count = 0;
    int entryWidth = 0;
    int entryHeight = 0;
    int entryColours = 0;
    int entryBitCount = 0;
    std::uint32_t entryBytes = 0;
    std::uint32_t entryOffset = 0;
    std::int32_t dibWidth = 0;
    std::int32_t dibHeight = 0;  // colour rows plus mask rows
    int bitsPerPixel = 0;
    std::vector<Rgb> palette;
    std::vector<int> indices;       // top row first
    std::vector<bool> transparent;  // AND mask, top row first
    std::size_t fileSize = 0;
};

IconData parseIcon(const std::vector<std::uint8_t>& bytes);

// A multi-image icon file's directory, entries in file order.
struct IconDirectoryEntry {
    int width = 0;  // as stored: 0 means 256
    int height = 0;
    int colours = 0;
    int reserved = 0;
    int planes = 0;
    int bitCount = 0;
    std::uint32_t bytes = 0;
    std::uint32_t offset = 0;
};

struct IconDirectory {
    int reserved = 0;
    int type = 0;
    std::vector<IconDirectoryEntry> entries;
};

IconDirectory parseIconDirectory(const std::vector<std::uint8_t>& bytes);

// The data of one entry, checked to lie inside the file.
std::vector<std::uint8_t> iconEntryData(const std::vector<std::uint8_t>& bytes, const IconDirectoryEntry& entry);

bool isPng(const std::vector<std::uint8_t>& data);

// A 32-bit bitmap entry: its header, straight 0xAARRGGBB pixels and its AND mask, top row first.
struct IconBitmap32 {
    std::uint32_t infoSize = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;  // colour rows plus mask rows
    int planes = 0;
    int bitsPerPixel = 0;
    std::uint32_t compression = 0;
    std::vector<std::uint32_t> argb;
    std::vector<bool> masked;
};

IconBitmap32 parseIconBitmap32(const std::vector<std::uint8_t>& data);
