#pragma once

#include "BoardPictures.h"
#include "engine/GameTypes.h"

#include <QWidget>

#include <optional>

// The main window's client area: the board picture with at most one lit lamp.
// It remembers the lit lamp, so a repaint in the middle of a flash keeps the
// lamp lit instead of darkening it for the rest of its tone.
class BoardView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kClientSize = 512;

    explicit BoardView(QWidget* parent = nullptr);

    void setPictures(BoardPictures pictures);
    const BoardPictures& pictures() const { return pictures_; }

    // Lights one lamp (darkening any other) or darkens them all, and shows the
    // change at once: only the affected lamp squares are repainted.
    void lightLamp(Tone tone);
    void darkenLamps();
    std::optional<Tone> litLamp() const { return litLamp_; }

signals:
    // After a lamp change has been painted: the lit tone, or -1 when all are dark.
    void lampShown(int tone);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void repaintLamp(Tone tone);
    void paintFallbackBoard(class QPainter& painter);

    BoardPictures pictures_;
    std::optional<Tone> litLamp_;
};
