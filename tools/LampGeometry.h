#pragma once

// The lamp square: 32 x 32 pixels whose disc is where a lamp lights.
inline constexpr int kLampSquareSize = 32;

// True for the pixels of the lamp's disc (353 of the square's 1024).
bool inLampDisc(int x, int y);

// The same disc on the square drawn at `ratio` times its size, (x, y) a pixel of that picture.
// Its outline is the disc's smoothed at the finer pixel: a pixel is in the disc when the disc
// covers more than half of a window one and a half pixels of the square across around its
// centre. Long straight runs stay where they are and the corners of the steps are cut, so each
// pixel of the square keeps the colour most of its finer pixels have; ratio 1 is the disc itself.
bool inLampDisc(int ratio, int x, int y);

// The bulb's centre and radius in square coordinates (pixel centres at +0.5).
inline constexpr double kBulbCentreX = 15.5;
inline constexpr double kBulbCentreY = 14.9;
inline constexpr double kBulbRadius = 10.6;
