/*
 * Paints the board and its lit lamp from litLamp_ and the stored pictures. lightLamp and
 * darkenLamps change that state first, then repaint the affected squares and emit lampShown last.
 * paintEvent works from the state alone, so it can serve a repaint of any region at any time.
 */
#include "BoardView.h"

#include "ButtonPositions.h"

#include <QPaintEvent>
#include <QPainter>

namespace {

QRect lampRect(Tone tone)
{
    const LampPosition at = ButtonPositions[tone];
    return {at.x, at.y, kLampSize, kLampSize};
}

// Without the board picture the game stays playable on a plain board.
constexpr QRgb kFallbackFace = qRgb(12, 13, 15);
constexpr QRgb kFallbackPads[kToneCount] = {qRgb(202, 193, 54), qRgb(29, 117, 228), qRgb(197, 113, 41),
                                            qRgb(188, 24, 20)};
constexpr QRgb kFallbackDarkBulb = qRgb(110, 13, 9);
constexpr QRgb kFallbackLitBulb = qRgb(250, 0, 6);

}  // namespace

BoardView::BoardView(QWidget* parent) : QWidget(parent)
{
    setFixedSize(kClientSize, kClientSize);
    // This promises Qt that paintEvent fills its whole region, so the background is not erased
    // first; pixels left unpainted would show stale content.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::NoFocus);
}

void BoardView::setPictures(BoardPictures pictures)
{
    pictures_ = std::move(pictures);
    // Must follow the move, since it composes from the pictures stored here.
    pictures_.composeLitLamps();
    update();
}

void BoardView::lightLamp(Tone tone)
{
    const std::optional<Tone> previous = litLamp_;
    // Set before either repaint: paintEvent reads litLamp_, so the previous square already comes
    // out dark.
    litLamp_ = tone;
    if (previous && *previous != tone)
        repaintLamp(*previous);
    repaintLamp(tone);
    emit lampShown(tone);
}

void BoardView::darkenLamps()
{
    // With no lamp lit there is neither a repaint nor a lampShown(-1).
    if (!litLamp_)
        return;
    const Tone tone = *litLamp_;
    litLamp_.reset();
    repaintLamp(tone);
    emit lampShown(-1);
}

void BoardView::repaintLamp(Tone tone)
{
    // Synchronous, so a flash on this thread shows before its tone plays.
    if (isVisible())
        repaint(lampRect(tone));
}

void BoardView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.setClipRegion(event->region());
    painter.setRenderHint(QPainter::SmoothPixmapTransform);

    if (pictures_.board.isNull()) {
        paintFallbackBoard(painter);
        return;
    }
    // The picture is two columns wider than the client area; those never show.
    painter.drawImage(QPoint(0, 0), pictures_.board, QRect(0, 0, kClientSize, kClientSize));
    if (litLamp_ && !pictures_.litSquare(*litLamp_).isNull())
        painter.drawImage(lampRect(*litLamp_).topLeft(), pictures_.litSquare(*litLamp_));
}

void BoardView::paintFallbackBoard(QPainter& painter)
{
    painter.fillRect(rect(), QColor::fromRgb(kFallbackFace));
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    for (Tone tone = 0; tone < kToneCount; ++tone) {
        const QRect lamp = lampRect(tone);
        // Moves each pad away from the board's middle. Tone 0 has its lamp centre at (199, 195),
        // both below 256, so its pad is centred at (139, 135).
        const QPoint outward((lamp.center().x() < kClientSize / 2) ? -60 : 60,
                             (lamp.center().y() < kClientSize / 2) ? -60 : 60);
        painter.setBrush(QColor::fromRgb(kFallbackPads[tone]));
        painter.drawEllipse(lamp.center() + outward, 75, 75);
        // An empty optional equals no tone, so all bulbs are drawn dark then.
        const bool lit = litLamp_ == tone;
        painter.setBrush(QColor::fromRgb(lit ? kFallbackLitBulb : kFallbackDarkBulb));
        painter.drawEllipse(lamp.center(), 11, 11);
    }
}
