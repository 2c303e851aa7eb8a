#pragma once

#include "tools/FloatImage.h"

// The photograph of the game on its table, at the board's own size. Drawn at
// `supersample` times the size and filtered down, with a photograph's grain.
FloatImage paintBoard(int supersample);
