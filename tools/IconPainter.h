#pragma once

#include "tools/FloatImage.h"

#include <vector>

// The board in miniature for the window icon: `size` pixels square, with the
// alpha (0..1) of each pixel. The rounded case leaves the corners transparent.
struct IconPicture {
    FloatImage colour;
    std::vector<double> alpha;
};
IconPicture paintIcon(int size);

// Whether the centre of icon pixel (x, y) lies outside the case, for a
// 32-pixel icon: the icon's transparency mask.
bool iconPixelTransparent(int x, int y);
