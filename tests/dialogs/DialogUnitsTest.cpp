/*
 * Checks how a font's metrics become base units and how base units turn dialog units into pixels.
 * The first test compares fontBaseUnits with Qt's own metrics for fonts of a fixed pixel size. The
 * others hand toPixels made-up base units, so that its rounding can be worked out on paper, and
 * slide controls along to catch errors that show at some positions and not at others.
 */
#include "platform/dialog/DialogUnits.h"

#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QFontMetricsF>

#include <gtest/gtest.h>

#include <cmath>

namespace {

QFont pixelFont(const char* family, int pixels)
{
    QFont font(QString::fromLatin1(family));
    font.setPixelSize(pixels);
    return font;
}

TEST(DialogUnits, BaseWidthIsTheAverageLetterWidthAndBaseHeightTheFontHeight)
{
    // In a monospaced font every letter is as wide as the average one.
    const QFont mono = pixelFont("DejaVu Sans Mono", 13);
    const QFontMetricsF monoMetrics(mono);
    const BaseUnits monoUnits = fontBaseUnits(mono);
    EXPECT_EQ(monoUnits.width, std::round(monoMetrics.horizontalAdvance(QLatin1Char('x'))));
    EXPECT_EQ(monoUnits.height, QFontMetrics(mono).height());

    // In a proportional one, the mean of the 52 letters a-z and A-Z measured one by one.
    for (const int pixels : {11, 13, 16, 20}) {
        SCOPED_TRACE(pixels);
        const QFont font = pixelFont("DejaVu Sans", pixels);
        const QFontMetricsF metrics(font);
        double sum = 0;
        for (char letter = 'a'; letter <= 'z'; ++letter)
            sum += metrics.horizontalAdvance(QLatin1Char(letter)) +
                   metrics.horizontalAdvance(QLatin1Char(char(letter - 'a' + 'A')));
        const BaseUnits units = fontBaseUnits(font);
        EXPECT_EQ(units.width, std::round(units.width));  // whole pixels
        // Rounding to a whole pixel moves the mean by up to 0.5; the remaining 0.05 leaves room
        // for a slightly different way of measuring it.
        EXPECT_NEAR(units.width, sum / 52, 0.55);
        EXPECT_EQ(units.height, QFontMetrics(font).height());
    }
}

// With the classic 6 x 13 base units a 50 x 14 button is 75 x 23 pixels.
TEST(DialogUnits, ConvertQuarterWidthsAndEighthHeightsRoundingToNearest)
{
    const BaseUnits classic{6, 13};
    // Left is 54 * 6 / 4 = 81 and top is 46 * 13 / 8 = 74.75, rounded to 75. Below, 235.5 and
    // 110.5 become 236 and 111, so halves go up.
    EXPECT_EQ(toPixels({54, 46, 50, 14}, classic), QRect(81, 75, 75, 23));
    EXPECT_EQ(toPixels({0, 0, 157, 68}, classic).size(), QSize(236, 111));
}

TEST(DialogUnits, ControlsThatTouchInDialogUnitsTouchInPixels)
{
    const BaseUnits odd{7.3, 15};
    for (int x = 0; x < 40; ++x) {
        SCOPED_TRACE(x);
        const QRect left = toPixels({x, x, 7, 3}, odd);
        const QRect right = toPixels({x + 7, x + 3, 5, 5}, odd);
        // QRect::right() is left + width - 1, hence the + 1. At x = 2 the edges 3.65 and 16.425
        // round to 4 and 16, a width of 12; rounding the width 12.775 by itself would give 13 and
        // overlap the neighbour.
        EXPECT_EQ(left.right() + 1, right.left());
        EXPECT_EQ(left.bottom() + 1, right.top());
    }
}

TEST(DialogUnits, WidenedBaseFitsTheTextDespiteEdgeRounding)
{
    const int textWidth = 213;
    const int padding = 3;
    for (int dialogUnits : {15, 50, 118, 184}) {
        const BaseUnits units{baseWidthToFit(textWidth, padding, dialogUnits), 13};
        for (int x = 0; x < 30; ++x) {
            SCOPED_TRACE(testing::Message() << dialogUnits << " units at " << x);
            // Where a control starts decides whether edge rounding costs it a pixel, so 216 pixels
            // must be reached at every x tried.
            EXPECT_GE(toPixels({x, 0, dialogUnits, 8}, units).width(), textWidth + padding);
        }
    }
}

}  // namespace
