#pragma once

#include "tools/IndexedImage.h"

#include <vector>

enum class PaletteUse {
    AsFitted,        // fewer entries where the picture has fewer colours
    EveryEntryUsed,  // exactly paletteSize distinct entries, each used by some pixel
};

// Fits a palette to the colours of the pixels (median cut, then k-means, both
// in the OKLab space, where distances follow what the eye sees) and maps each
// pixel to its nearest entry.
IndexedImage quantise(const std::vector<Rgb8>& pixels, int width, int height, int paletteSize, PaletteUse use);
