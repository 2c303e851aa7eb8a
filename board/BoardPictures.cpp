/*
 * Turns the board, mask and bulb pictures into one ready square per tone. The source pictures must
 * be in place before composeLitLamps runs; with an incomplete set the squares stay null, and
 * BoardView then shows the bare board.
 */
#include "BoardPictures.h"

#include "ButtonPositions.h"

namespace {

bool hasLampSize(const QImage& image)
{
    return image.width() >= kLampSize && image.height() >= kLampSize;
}

}  // namespace

bool BoardPictures::complete() const
{
    return !board.isNull() && hasLampSize(litLamp) && hasLampSize(lampMask);
}

void BoardPictures::composeLitLamps()
{
    // Cleared before the check, so an incomplete set cannot leave squares composed from earlier
    // pictures.
    for (auto& square : litSquares_)
        square = QImage();
    if (!complete())
        return;

    // RGB32 keeps one 32-bit QRgb per pixel, which the scanLine casts below rely on.
    const QImage mask = lampMask.convertToFormat(QImage::Format_RGB32);
    const QImage lit = litLamp.convertToFormat(QImage::Format_RGB32);
    QImage work = scratch.isNull() ? QImage(kLampSize, kLampSize, QImage::Format_RGB32)
                                   : scratch.convertToFormat(QImage::Format_RGB32);
    if (work.width() < kLampSize || work.height() < kLampSize)
        work = QImage(kLampSize, kLampSize, QImage::Format_RGB32);

    for (Tone tone = 0; tone < kToneCount; ++tone) {
        const LampPosition at = ButtonPositions[tone];
        for (int y = 0; y < kLampSize; ++y) {
            auto* out = reinterpret_cast<QRgb*>(work.scanLine(y));
            const auto* m = reinterpret_cast<const QRgb*>(mask.constScanLine(y));
            const auto* l = reinterpret_cast<const QRgb*>(lit.constScanLine(y));
            for (int x = 0; x < kLampSize; ++x) {
                const QRgb b = board.pixel(at.x + x, at.y + y);
                // Per channel, mask 0xFF gives (b | 0xFF) & l = l, the bulb; mask 0 gives b & l,
                // which is b where the lit picture is white.
                out[x] = (b | m[x]) & l[x];
            }
        }
        litSquares_[tone] = work.copy(0, 0, kLampSize, kLampSize);
    }
    scratch = work;
}
