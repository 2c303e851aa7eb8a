#pragma once

// The lamp square: 32 x 32 pixels whose disc is where a lamp lights.
inline constexpr int kLampSquareSize = 32;

// True for the pixels of the lamp's disc (353 of the square's 1024).
bool inLampDisc(int x, int y);

// The bulb's centre and radius in square coordinates (pixel centres at +0.5).
inline constexpr double kBulbCentreX = 15.5;
inline constexpr double kBulbCentreY = 14.9;
inline constexpr double kBulbRadius = 10.6;
