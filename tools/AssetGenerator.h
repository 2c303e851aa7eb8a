#pragma once

#include <string>

// Draws and synthesises every picture, sound and icon of the board into
// directory; the same bytes every time.
void generateAssets(const std::string& directory);
