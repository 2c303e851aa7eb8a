#include "BoardView.h"

#include "BoardAccessible.h"
#include "ButtonPositions.h"

#include <QEvent>
#include <QGuiApplication>
#include <QHideEvent>
#include <QPaintEvent>
#include <QPainter>

#include <thread>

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
    installBoardAccessibility();
    setFixedSize(kClientSize, kClientSize);
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The board holds the focus, so a screen reader reads it when the window is activated; the
    // keys it does not take go on to the window.
    setFocusPolicy(Qt::StrongFocus);
    holdTimer_.setSingleShot(true);
    holdTimer_.setTimerType(Qt::PreciseTimer);
    connect(&holdTimer_, &QTimer::timeout, this, &BoardView::showDueChanges);
}

void BoardView::setPictures(BoardPictures pictures)
{
    pictures_ = std::move(pictures);
    if (!usePicturesForScreen())
        pictures_.composeLitLamps();
    update();
}

bool BoardView::usePicturesForScreen()
{
    const int wanted = screenRatioFor(devicePixelRatio());
    if (!pictures_.atRatio || wanted == pictures_.chosenFor)
        return false;
    // The pictures of one ratio go before those of the other are read: never both at once.
    auto source = std::move(pictures_.atRatio);
    pictures_ = BoardPictures();
    pictures_ = source(wanted);
    if (!pictures_.atRatio)
        pictures_.atRatio = std::move(source);
    pictures_.composeLitLamps();
    return true;
}

bool BoardView::event(QEvent* event)
{
    // Qt 6.4 tells a widget that its window went to another screen, not that the ratio changed;
    // a ratio changed on the same screen repaints the whole board, which checks it too.
    if (event->type() == QEvent::ScreenChangeInternal && usePicturesForScreen())
        update();
    return QWidget::event(event);
}

void BoardView::showEvent(QShowEvent* event)
{
    usePicturesForScreen();
    QWidget::showEvent(event);
}

void BoardView::lightLamp(Tone tone)
{
    ask(tone);
}

void BoardView::darkenLamps()
{
    ask(std::nullopt);
}

void BoardView::ask(std::optional<Tone> lamp)
{
    const std::optional<Tone> last = waiting_.empty() ? litLamp_ : waiting_.back();
    if (lamp == last)
        return;
    // A hidden board has no frame to hold: it only keeps the state.
    if (!isVisible()) {
        waiting_.clear();
        holdTimer_.stop();
        show(lamp);
        return;
    }
    waiting_.push_back(lamp);
    showDueChanges();
}

void BoardView::showDueChanges()
{
    if (showing_)
        return;  // the change being shown goes on with the waiting ones when it is done
    while (!waiting_.empty()) {
        const Clock::time_point now = Clock::now();
        if (lastShownAt_ && now < *lastShownAt_ + kLeastFrameTime) {
            // A late paint delays the next frame; it never swallows this one.
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(*lastShownAt_ + kLeastFrameTime - now);
            holdTimer_.start(left);
            return;
        }
        const std::optional<Tone> lamp = waiting_.front();
        waiting_.pop_front();
        show(lamp);
    }
}

void BoardView::showWaitingChanges()
{
    if (showing_)
        return;
    holdTimer_.stop();
    while (!waiting_.empty()) {
        if (lastShownAt_)
            std::this_thread::sleep_until(*lastShownAt_ + kLeastFrameTime);
        const std::optional<Tone> lamp = waiting_.front();
        waiting_.pop_front();
        show(lamp);
    }
}

void BoardView::show(std::optional<Tone> lamp)
{
    const std::optional<Tone> previous = litLamp_;
    if (lamp == previous)
        return;
    litLamp_ = lamp;
    if (previous)
        repaintLamp(*previous);
    if (lamp)
        repaintLamp(*lamp);
    // The frame's time on the screen counts from when the display has taken it: a display
    // server that ran it late would otherwise shorten it (one round trip on X, nothing offscreen).
    if (isVisible()) {
        showing_ = true;
        QGuiApplication::sync();
        showing_ = false;
    }
    lastShownAt_ = Clock::now();
    emit lampShown(lamp ? *lamp : -1);
}

void BoardView::hideEvent(QHideEvent* event)
{
    // Closed (not minimized): nothing stays waiting and no lamp stays lit.
    if (!event->spontaneous()) {
        holdTimer_.stop();
        waiting_.clear();
        litLamp_.reset();
        lastShownAt_.reset();
    }
    QWidget::hideEvent(event);
}

void BoardView::repaintLamp(Tone tone)
{
    // Synchronous, so a flash on this thread shows before its tone plays.
    if (isVisible())
        repaint(lampRect(tone));
}

void BoardView::paintEvent(QPaintEvent* event)
{
    // Moved to a screen of another ratio: the whole board again, from the other pictures.
    if (usePicturesForScreen() && event->region() != QRegion(rect()))
        update();
    QPainter painter(this);
    painter.setClipRegion(event->region());
    painter.setRenderHint(QPainter::SmoothPixmapTransform);

    if (pictures_.board.isNull()) {
        paintFallbackBoard(painter);
        return;
    }
    // The picture is two columns wider than the client area; those never show. At the
    // pictures' own ratio each picture pixel is one device pixel; at another the painter
    // scales them smoothly.
    const int ratio = pictures_.ratio;
    painter.drawImage(QRectF(rect()), pictures_.board, QRectF(0, 0, kClientSize * ratio, kClientSize * ratio));
    if (litLamp_ && !pictures_.litSquare(*litLamp_).isNull()) {
        // Only the disc: a scaled square would blur its edge into the board around it.
        const QRect lamp = lampRect(*litLamp_);
        painter.setClipPath(pictures_.disc().translated(lamp.topLeft()), Qt::IntersectClip);
        painter.drawImage(QRectF(lamp), pictures_.litSquare(*litLamp_));
    }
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
