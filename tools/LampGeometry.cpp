#include "tools/LampGeometry.h"

#include <algorithm>

namespace {

struct DiscRow {
    int firstColumn;
    int lastColumn;
};

// The disc row by row from row 5 to row 24; other rows are empty.
constexpr int kFirstDiscRow = 5;
constexpr DiscRow kDiscRows[] = {
    {11, 19}, {10, 21}, {8, 21}, {7, 23}, {7, 24}, {6, 24}, {5, 25}, {5, 25}, {5, 25}, {5, 25},
    {5, 25},  {5, 25},  {5, 25}, {5, 25}, {5, 25}, {6, 24}, {6, 23}, {8, 23}, {9, 21}, {11, 19},
};
constexpr int kDiscRowCount = int(sizeof(kDiscRows) / sizeof(kDiscRows[0]));

}  // namespace

bool inLampDisc(int x, int y)
{
    const int row = y - kFirstDiscRow;
    if (row < 0 || row >= kDiscRowCount)
        return false;
    return x >= kDiscRows[row].firstColumn && x <= kDiscRows[row].lastColumn;
}

bool inLampDisc(int ratio, int x, int y)
{
    if (ratio == 1)
        return inLampDisc(x, y);
    // In units of a quarter of the finer pixel: its centre, the window's half side (0.75 of a
    // pixel of the square) and the square's pixels all fall on whole numbers, so no tie is rounded.
    const int unit = 4 * ratio;
    const int centreX = 4 * x + 2;
    const int centreY = 4 * y + 2;
    const int half = 3 * ratio;
    long covered = 0;
    for (int row = kFirstDiscRow; row < kFirstDiscRow + kDiscRowCount; ++row) {
        const int overlapY = std::min(centreY + half, unit * (row + 1)) - std::max(centreY - half, unit * row);
        if (overlapY <= 0)
            continue;
        const DiscRow& span = kDiscRows[row - kFirstDiscRow];
        const int overlapX =
            std::min(centreX + half, unit * (span.lastColumn + 1)) - std::max(centreX - half, unit * span.firstColumn);
        if (overlapX > 0)
            covered += long(overlapX) * overlapY;
    }
    const long window = long(2 * half) * (2 * half);
    return 2 * covered > window;
}
