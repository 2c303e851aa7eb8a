#pragma once

#include <string>

// Draws and synthesises every picture, sound and icon of the board into
// directory, and the Windows program's icon, every installed size in one file, to
// windowsIconPath; the same bytes every time.
void generateAssets(const std::string& directory, const std::string& windowsIconPath);
