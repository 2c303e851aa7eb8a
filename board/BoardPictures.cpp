/*
 * Builds ahead of time a finished square for each lit lamp and the outline of the lamp disc, so
 * that drawing a flash needs no per-pixel composing. The source images and the ratio must be set
 * before composeLitLamps runs; if they are incomplete, the squares stay null and the disc empty.
 */
#include "BoardPictures.h"

#include "ButtonPositions.h"

#include <algorithm>
#include <cmath>

namespace {

bool hasSize(const QImage& image, int side)
{
    return image.width() >= side && image.height() >= side;
}

// The white pixels of the mask, one rectangle per run of a row, scaled to logical pixels.
QPainterPath whiteArea(const QImage& mask, int side, int ratio)
{
    QPainterPath area;
    const qreal unit = 1.0 / ratio;
    for (int y = 0; y < side; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(mask.constScanLine(y));
        // The loop header has no step because both branches move x on. At ratio 2, white pixels 3
        // to 6 of row 10 become a rectangle at (1.5, 5), 2 wide and 0.5 high.
        for (int x = 0; x < side;) {
            if ((row[x] & 0xffffff) != 0xffffff) {
                ++x;
                continue;
            }
            const int from = x;
            while (x < side && (row[x] & 0xffffff) == 0xffffff)
                ++x;
            area.addRect(from * unit, y * unit, (x - from) * unit, unit);
        }
    }
    return area;
}

}  // namespace

// With the small allowance 1.0005 gives 1, while 1.25 gives 2; a ratio of zero is raised to 1.
int screenRatioFor(qreal devicePixelRatio)
{
    // A ratio a hair above a whole one is that whole one, not the next.
    return std::max(1, int(std::ceil(devicePixelRatio - 1e-3)));
}

bool BoardPictures::complete() const
{
    const int side = kLampSize * ratio;
    return !board.isNull() && hasSize(litLamp, side) && hasSize(lampMask, side);
}

void BoardPictures::composeLitLamps()
{
    // Cleared first, so that a failed check leaves no squares from earlier pictures.
    for (auto& square : litSquares_)
        square = QImage();
    disc_ = QPainterPath();
    if (!complete())
        return;

    const int side = kLampSize * ratio;
    const QImage mask = lampMask.convertToFormat(QImage::Format_RGB32);
    const QImage lit = litLamp.convertToFormat(QImage::Format_RGB32);
    QImage work = scratch.isNull() ? QImage(side, side, QImage::Format_RGB32)
                                   : scratch.convertToFormat(QImage::Format_RGB32);
    if (!hasSize(work, side))
        work = QImage(side, side, QImage::Format_RGB32);

    for (Tone tone = 0; tone < kToneCount; ++tone) {
        const LampPosition at = ButtonPositions[tone];
        for (int y = 0; y < side; ++y) {
            auto* out = reinterpret_cast<QRgb*>(work.scanLine(y));
            const auto* m = reinterpret_cast<const QRgb*>(mask.constScanLine(y));
            const auto* l = reinterpret_cast<const QRgb*>(lit.constScanLine(y));
            for (int x = 0; x < side; ++x) {
                const QRgb b = board.pixel(at.x * ratio + x, at.y * ratio + y);
                // Where the mask is black and litLamp white, a board pixel 0x202020 stays as it
                // is; where the mask is white, litLamp's pixel, say 0xfa0006, replaces it.
                out[x] = (b | m[x]) & l[x];
            }
        }
        // The copy crops a larger work area to the lamp and leaves work free for the next tone.
        litSquares_[tone] = work.copy(0, 0, side, side);
        litSquares_[tone].setDevicePixelRatio(ratio);
    }
    // The work area has served: nothing draws from it once the squares are composed.
    scratch = QImage();
    disc_ = whiteArea(mask, side, ratio);
}
