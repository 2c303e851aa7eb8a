#pragma once

#include <string>
#include <vector>

// The Windows build under Wine, seen from outside as a player meets it: on the bench's own Xvfb, Wine
// prefix and PulseAudio server (whose sink is recorded), each figure beside a bare Windows program
// under the same Wine.
struct WineFigures {
    std::string notMeasuredBecause;  // set when there is no Windows build or no Wine
    // Process start to the window mapped on the X server.
    std::vector<double> gameShownMs;
    std::vector<double> bareShownMs;  // a bare window with a one-menu bar
    std::vector<double> ratios;       // of each game launch to the bare launch after it
    // Key sent to the window to its lamp lit on the X server; the bare window's square the same way.
    std::vector<double> keyToLampMs;
    std::vector<double> bareKeyToSquareMs;
    // Key sent to the tone's first sample at the sink: the first key of a turn finds the device
    // closed, the others find it still open; the bare waveOut program from the line it prints.
    std::vector<double> keyToHeardClosedMs;
    std::vector<double> keyToHeardOpenMs;
    std::vector<double> bareToHeardClosedMs;
    std::vector<double> bareToHeardOpenMs;
    // Wake-ups of all the process's threads per one-second window while it sits idle.
    std::vector<double> idleWakeupsPerSecond;
    std::vector<double> bareIdleWakeupsPerSecond;
    std::vector<std::string> problems;
};

// `windowsBuild`: the Windows build's tree (with its run-under-wine); `toneWave`: a tone for the bare
// waveOut program.
WineFigures measureUnderWine(const std::string& windowsBuild, const std::string& toneWave);

inline constexpr int kWineLaunches = 5;
inline constexpr int kWineTurns = 10;
inline constexpr int kWineIdleWindows = 5;
