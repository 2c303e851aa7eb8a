#pragma once

#include "tools/FloatImage.h"

#include <string>

inline constexpr int kBoardWidth = 514;
inline constexpr int kBoardHeight = 512;

// One of the four pads: where it is and what is printed on it.
struct PadLayout {
    Colour colour;
    double centreX;
    double centreY;
    int lampLeft;  // top-left corner of the lamp square
    int lampTop;
    std::string label;
    double outwardX;  // unit direction from the centre towards the case's corner
    double outwardY;
};

// Indexed by tone: top-left yellow, bottom-left blue, bottom-right orange, top-right red.
inline const PadLayout kPads[4] = {
    {rgb255(202, 193, 54), 160, 156, 184, 180, "BEGINNER", -0.70710678, -0.70710678},
    {rgb255(29, 117, 228), 163, 353, 185, 304, "AMATEUR", -0.70710678, 0.70710678},
    {rgb255(197, 113, 41), 359, 351, 309, 303, "EXPERT", 0.70710678, 0.70710678},
    {rgb255(188, 24, 20), 359, 154, 308, 179, "CHAMP", 0.70710678, -0.70710678},
};

inline constexpr double kPadRadius = 79.0;

// The case, cut off by the top and right edges of the photograph.
inline constexpr double kCaseLeft = 25.0;
inline constexpr double kCaseTop = -40.0;
inline constexpr double kCaseRight = 526.0;
inline constexpr double kCaseBottom = 500.0;
inline constexpr double kCaseCornerRadius = 96.0;

inline constexpr double kPlateLeft = 66.0;
inline constexpr double kPlateTop = 58.0;
inline constexpr double kPlateRight = 457.0;
inline constexpr double kPlateBottom = 452.0;
inline constexpr double kPlateCornerRadius = 46.0;

// Lettering boxes (left, top, right, bottom; the right and bottom edges are exclusive).
inline constexpr double kMakerBox[4] = {226.0, 65.0, 294.0, 94.0};
inline constexpr double kNameBox[4] = {192.0, 239.0, 326.0, 272.0};

inline const std::string kFontDirectory = "/usr/share/fonts/truetype/dejavu/";
inline const std::string kBoldSans = kFontDirectory + "DejaVuSans-Bold.ttf";
