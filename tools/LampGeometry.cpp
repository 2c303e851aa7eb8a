#include "tools/LampGeometry.h"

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
