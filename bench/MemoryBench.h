#pragma once

#include <optional>
#include <string>
#include <vector>

// The game's peak resident memory taken apart, at one device pixel ratio: the real program under
// Xvfb beside a bare Qt window with a one-menu bar and a bare OpenAL Soft program, launched in turn
// on the null driver, and the bytes of the pictures and sounds the game holds.
struct MemoryAtRatio {
    int ratio = 1;
    std::vector<double> gamePeakMb;            // VmHWM after start-up, the invitation, a game and its game over
    std::vector<double> bareWindowPeakMb;      // VmHWM of the bare window with a one-menu bar, painted
    std::vector<double> bareOpenAlIncreaseMb;  // the bare OpenAL Soft program after a tone, less before opening
    std::vector<double> gameCodeMb;            // the resident pages of the game's program file, with its peak
    std::vector<double> gameDeviceIncreaseMb;  // the game's VmRSS after the invitation, less at "sound device opening"
    std::optional<double> picturesMb;          // board, lit lamp, mask, scratch and the four lit squares, decoded
    std::optional<double> shownPicturesMb;     // of them the board and the four lit squares
};

struct MemoryFigures {
    std::vector<MemoryAtRatio> ratios;
    std::optional<double> libraryBuffersMb;  // the sounds in the library's buffers, and the gap's silence
    std::vector<std::string> problems;
};

MemoryFigures measureMemory(const std::string& gameProgram, const std::string& bareWindowProgram,
                            const std::string& bareOpenAlProgram);

inline constexpr int kMemoryLaunches = 3;
