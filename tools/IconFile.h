#pragma once

#include "tools/IndexedImage.h"

#include <cstdint>
#include <vector>

// Icon file with one 8-bit image and its 1-bit AND mask (true = transparent).
std::vector<std::uint8_t> encodeIcon(const IndexedImage& image, const std::vector<bool>& transparent);
