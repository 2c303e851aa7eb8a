#pragma once

#include <string>
#include <utility>
#include <vector>

// Process start to the first painted window, for the game and for a bare Qt
// window of the board's size (also with a one-menu bar), launched in turn on
// one platform; with the game's own start-up milestones on the way.
struct PlatformStartup {
    std::string platform;  // "offscreen" or "Xvfb"
    std::vector<double> gameMs;
    std::vector<double> bareWindowMs;
    std::vector<double> bareWithMenuBarMs;
    std::vector<double> ratios;  // of each game launch to the bare window with a menu bar launched after it
    // Each milestone of the game's start-up, in the order reached, ms from the start of the process.
    std::vector<std::pair<std::string, std::vector<double>>> gamePhasesMs;
};

struct StartupFigures {
    std::vector<PlatformStartup> platforms;
    std::vector<std::string> problems;
};

StartupFigures measureStartup(const std::string& gameProgram, const std::string& bareWindowProgram);

inline constexpr int kStartupLaunches = 10;
inline constexpr char kFirstPaintMilestone[] = "first painted board";
