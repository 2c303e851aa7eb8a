#pragma once

#include "engine/GameTypes.h"

#include <QImage>
#include <QPainterPath>

#include <array>
#include <functional>

// The board's four pictures, in the display's own pixel format, and the lit
// lamp squares composed from them once so that a flash only copies a square.
// They come at one whole device pixel ratio: at 2 every picture has twice the
// pixels each way and every position in it is doubled. Each image carries the
// ratio as its devicePixelRatio, so that it measures in logical pixels.
class BoardPictures {
public:
    QImage board;     // the whole board; only columns and rows 0..511 (logical) show
    QImage litLamp;   // glossy lit bulb on white
    QImage lampMask;  // white disc on black: where a lamp is
    QImage scratch;   // work square the lit lamps are composed in; let go once they are

    // The ratio the pictures are made for, and the screen ratio (rounded up) they were chosen
    // for: a screen at 3 gets the pictures at 2, the largest there are.
    int ratio = 1;
    int chosenFor = 1;
    // Reads the same pictures for a screen of another (rounded-up) ratio; empty when they
    // came from nowhere that has them.
    std::function<BoardPictures(int screenRatio)> atRatio;

    // Composes each lamp square as (board OR mask) AND lit lamp. By the pictures'
    // invariants this is the board outside the disc and the lit bulb inside it.
    void composeLitLamps();

    bool complete() const;
    // At the pictures' ratio: 32 x 32 logical pixels.
    const QImage& litSquare(Tone tone) const { return litSquares_[tone]; }
    // The mask's white pixels, in logical pixels from the lamp square's corner: what a lit
    // lamp may change on a screen whose ratio is not the pictures' own.
    const QPainterPath& disc() const { return disc_; }

private:
    std::array<QImage, kToneCount> litSquares_;
    QPainterPath disc_;
};

// The whole ratio whose pictures a screen of this device pixel ratio draws from: rounded up,
// so that a screen at 1.25 or 1.5 draws larger pictures down rather than smaller ones up.
int screenRatioFor(qreal devicePixelRatio);
