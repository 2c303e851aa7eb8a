/*
 * Converts dialog units to pixels using base units measured from a font, and works backwards from
 * a text's pixel width to the base width it needs. Rectangles are scaled by their edges, and their
 * sizes follow from the differences.
 */
#include "platform/dialog/DialogUnits.h"

#include <QFont>
#include <QFontMetrics>
#include <QString>

#include <cmath>

namespace {

constexpr char kAlphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr int kAlphabetLength = 52;
constexpr int kEdgeRoundingSlack = 1;

int scaled(int dialogUnits, double base, int unitsPerBase)
{
    return static_cast<int>(std::lround(dialogUnits * base / unitsPerBase));
}

}  // namespace

BaseUnits fontBaseUnits(const QFont& font)
{
    const QFontMetrics metrics(font);
    const int alphabetWidth = metrics.horizontalAdvance(QString::fromLatin1(kAlphabet));
    const auto averageWidth = static_cast<int>(std::lround(double(alphabetWidth) / kAlphabetLength));
    return {double(averageWidth), metrics.height()};
}

int horizontalPixels(int dialogUnits, const BaseUnits& units)
{
    return scaled(dialogUnits, units.width, kDialogUnitsPerBaseWidth);
}

int verticalPixels(int dialogUnits, const BaseUnits& units)
{
    return scaled(dialogUnits, units.height, kDialogUnitsPerBaseHeight);
}

QRect toPixels(const DialogRect& rect, const BaseUnits& units)
{
    const int left = horizontalPixels(rect.x, units);
    const int top = verticalPixels(rect.y, units);
    const int right = horizontalPixels(rect.x + rect.width, units);
    const int bottom = verticalPixels(rect.y + rect.height, units);
    // With a base width of 7, x 3 and width 3 give edges 5 and 11, so 6 pixels; scaling the width
    // alone would give 5 and leave a gap before a neighbour at 6.
    return {left, top, right - left, bottom - top};
}

double baseWidthToFit(int textWidth, int padding, int dialogUnits)
{
    if (dialogUnits <= 0)
        return 0;
    // Inverts the horizontal scaling: 80 pixels of text plus 10 of padding in 50 units need 91 * 4
    // / 50 = 7.28.
    return double(textWidth + padding + kEdgeRoundingSlack) * kDialogUnitsPerBaseWidth / dialogUnits;
}
