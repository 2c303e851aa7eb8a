#pragma once

#include <cstdint>
#include <vector>

struct Rgb8 {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    friend bool operator==(const Rgb8&, const Rgb8&) = default;
};

// A palette picture, top row first.
struct IndexedImage {
    int width = 0;
    int height = 0;
    std::vector<Rgb8> palette;
    std::vector<std::uint8_t> pixels;  // palette indices, width * height

    std::uint8_t at(int x, int y) const { return pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)]; }
    Rgb8 colourAt(int x, int y) const { return palette[at(x, y)]; }
};

// The 16-colour table of 4-bit device-independent bitmaps.
std::vector<Rgb8> standardSixteenColours();
inline constexpr std::uint8_t kStandardBlack = 0;
inline constexpr std::uint8_t kStandardWhite = 15;
