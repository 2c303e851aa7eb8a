#pragma once

#include "tools/FloatImage.h"

// The photograph of the game on its table, at `ratio` times the board's own size (the same
// scene and grain at every ratio). Drawn at `supersample` times that size and filtered down,
// with a photograph's grain.
FloatImage paintBoard(int supersample, int ratio);
