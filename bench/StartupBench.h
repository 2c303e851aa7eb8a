#pragma once

#include <string>
#include <vector>

// Process start to the first painted window, for the game and for a bare Qt
// window of the board's size (also with a menu bar), launched in turn.
struct StartupFigures {
    std::vector<double> gameMs;
    std::vector<double> bareWindowMs;
    std::vector<double> ratios;  // of each game launch to the bare-window launch after it
    std::vector<double> bareWithMenuBarMs;
    std::vector<std::string> problems;
};

StartupFigures measureStartup(const std::string& gameProgram, const std::string& bareWindowProgram);

inline constexpr int kStartupLaunches = 10;
