#pragma once

#include <cstdint>
#include <vector>

// One picture of a multi-size icon file, `size` pixels square. Either an encoded PNG, stored as
// it is, or straight (not premultiplied) 0xAARRGGBB pixels, top row first, stored as a 32-bit
// bitmap with its AND mask.
struct IconSetImage {
    int size = 0;
    std::vector<std::uint8_t> png;
    std::vector<std::uint32_t> argb;
};

// An icon file holding the images in the order given, each entry pointing at its data.
std::vector<std::uint8_t> encodeIconSet(const std::vector<IconSetImage>& images);
