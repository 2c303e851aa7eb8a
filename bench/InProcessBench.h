#pragma once

#include <string>
#include <vector>

// The figures measured on the real window and sound device inside the bench.
struct InProcessFigures {
    std::vector<double> keyToLampMs;
    std::vector<double> keyToSoundMs;
    std::vector<double> paceRatios;  // replay length over its nominal length
    double paceNominalMs = 0;
    std::vector<double> timeLimitRatios;  // time to the game over, over 3.0 s
    std::vector<std::string> problems;
};

InProcessFigures measureInProcess();

inline constexpr int kKeyPresses = 200;
inline constexpr int kPaceMelodyLength = 100;
inline constexpr int kPaceRuns = 2;
// One more run of the time limit follows the key presses.
inline constexpr int kTimeLimitRunsAfterReplay = 1;
