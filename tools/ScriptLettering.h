#pragma once

#include <vector>

// One touch of the pen: a disc of ink.
struct PenDab {
    double x;
    double y;
    double radius;
};

// The program's name in a flowing copperplate hand, drawn from our own pen
// strokes: thick where the pen moves down, hairline where it moves up.
// The ink is scaled into the box (picture coordinates).
std::vector<PenDab> programNameScript(double left, double top, double right, double bottom);
