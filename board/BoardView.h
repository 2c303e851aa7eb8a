#pragma once

#include "BoardPictures.h"
#include "engine/GameTypes.h"

#include <QTimer>
#include <QWidget>

#include <chrono>
#include <deque>
#include <optional>

// The main window's client area: the board picture with at most one lit lamp.
// It remembers the lit lamp, so a repaint in the middle of a flash keeps the
// lamp lit instead of darkening it for the rest of its tone.
class BoardView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kClientSize = 512;

    explicit BoardView(QWidget* parent = nullptr);

    // Drawn at whatever device pixel ratio the screen has; on a screen (or after a move to one)
    // whose ratio asks for pictures of another size, the board reads those in their place.
    void setPictures(BoardPictures pictures);
    const BoardPictures& pictures() const { return pictures_; }

    // Each lamp change stays on the screen at least this long before the next
    // one is shown, so the dark moment between two tones of one lamp is seen
    // even when this thread ran the darkening late.
    static constexpr std::chrono::milliseconds kLeastFrameTime{18};

    // Lights one lamp (darkening any other) or darkens them all. Changes are
    // shown in order, each one at once unless the one before has not yet been
    // on the screen for kLeastFrameTime: it then waits for that on a timer.
    // Only the affected lamp squares are repainted.
    void lightLamp(Tone tone);
    void darkenLamps();
    // Shows every waiting change before returning, waiting out their least
    // times on this thread: for a caller about to hold this thread up.
    void showWaitingChanges();
    // The lamp on the screen now.
    std::optional<Tone> litLamp() const { return litLamp_; }
    bool lampChangeWaiting() const { return !waiting_.empty(); }

signals:
    // After a lamp change has been painted: the lit tone, or -1 when all are dark.
    void lampShown(int tone);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    using Clock = std::chrono::steady_clock;

    void ask(std::optional<Tone> lamp);
    void showDueChanges();
    void show(std::optional<Tone> lamp);
    void repaintLamp(Tone tone);
    void paintFallbackBoard(class QPainter& painter);
    // Swaps the pictures for those of the screen's device pixel ratio when it has another.
    bool usePicturesForScreen();

    BoardPictures pictures_;
    std::optional<Tone> litLamp_;
    // Changes asked for but not yet shown, oldest first.
    std::deque<std::optional<Tone>> waiting_;
    std::optional<Clock::time_point> lastShownAt_;
    QTimer holdTimer_;
    // While a change is being shown: syncing with the display delivers the events waiting, and a
    // change they ask for waits its turn instead of being shown inside the one before.
    bool showing_ = false;
};
