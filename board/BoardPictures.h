#pragma once

#include "engine/GameTypes.h"

#include <QImage>

#include <array>

// The board's four pictures, in the display's own pixel format, and the lit
// lamp squares composed from them once so that a flash only copies a square.
class BoardPictures {
public:
    QImage board;     // the whole board; only columns and rows 0..511 show
    QImage litLamp;   // glossy lit bulb on white
    QImage lampMask;  // white disc on black: where a lamp is
    QImage scratch;   // work square the lit lamps are composed in

    // Composes each lamp square as (board OR mask) AND lit lamp. By the pictures'
    // invariants this is the board outside the disc and the lit bulb inside it.
    void composeLitLamps();

    bool complete() const;
    const QImage& litSquare(Tone tone) const { return litSquares_[tone]; }

private:
    std::array<QImage, kToneCount> litSquares_;
};
