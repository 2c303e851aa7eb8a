#pragma once

#include "tools/CoverageMask.h"

#include <string>
#include <vector>

// A line of text set in a font file and fitted into a box on the picture.
struct TextPlacement {
    std::string fontFile;
    std::string text;
    double centreX;  // centre of the ink, picture coordinates
    double centreY;
    double inkWidth;             // the ink is scaled to this width and this height;
    double inkHeight;            // one of them <= 0 scales uniformly by the other
    double angleDegrees;         // clockwise on screen
    double letterSpacing = 0.0;  // extra space between letters, in ems
};

// The letters' outlines as polygons in picture coordinates. The font is read
// from its file, never chosen by the system, so every machine draws the same.
std::vector<std::vector<Point2>> textOutline(const TextPlacement& placement);
