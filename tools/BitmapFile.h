#pragma once

#include "tools/ByteWriter.h"
#include "tools/IndexedImage.h"

#include <cstdint>
#include <vector>

// Device-independent bitmap file: BITMAPFILEHEADER, 40-byte BITMAPINFOHEADER,
// colour table, bottom-up rows padded to four bytes, no compression.
// bitsPerPixel is 4 or 8; the colour table has 2^bitsPerPixel entries.
std::vector<std::uint8_t> encodeBitmap(const IndexedImage& image, int bitsPerPixel);

// The colour table as both bitmaps and icons store it: blue, green, red, 0.
void writeColourTable(ByteWriter& out, const std::vector<Rgb8>& palette);
