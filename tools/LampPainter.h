#pragma once

#include "tools/FloatImage.h"

// The lit bulb over the whole lamp square at `ratio` times its size, supersampled;
// the caller keeps only the disc's pixels and whitens the rest.
FloatImage paintLitBulb(int ratio);

// The dark bulb as the board shows it: `under` is the pad beneath, (x, y) a
// position in lamp-square coordinates, `pixel` the sample spacing.
Colour unlitBulbOver(const Colour& under, double x, double y, double pixel);
