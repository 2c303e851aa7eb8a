#pragma once

#include "platform/dialog/DialogTemplate.h"

#include <QRect>

class QFont;

// Dialog units: a quarter of the font's average letter width across, an
// eighth of its height down.
struct BaseUnits {
    double width = 0;  // pixels; may be widened past the font's own value
    int height = 0;    // pixels
};

inline constexpr int kDialogUnitsPerBaseWidth = 4;
inline constexpr int kDialogUnitsPerBaseHeight = 8;

// The font's base units: the average advance of the 52 letters a-z A-Z,
// rounded to whole pixels, and the font's height.
BaseUnits fontBaseUnits(const QFont& font);

// Converts each edge separately, rounding to the nearest pixel, so that
// controls that touch in dialog units touch in pixels too.
int horizontalPixels(int dialogUnits, const BaseUnits& units);
int verticalPixels(int dialogUnits, const BaseUnits& units);
QRect toPixels(const DialogRect& rect, const BaseUnits& units);

// The smallest base width at which `textWidth` pixels of text plus `padding`
// fit into `dialogUnits` across, allowing one pixel lost to edge rounding.
double baseWidthToFit(int textWidth, int padding, int dialogUnits);
