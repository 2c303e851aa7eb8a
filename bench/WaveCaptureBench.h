#pragma once

#include <string>
#include <vector>

// The gaps between the tones of a replay, heard and seen: a child process
// plays a melody with OpenAL Soft's wave driver writing the mixed output to a
// file, and stamps the painting of each lamp change.
struct GapFigures {
    std::vector<double> audioGapMs;  // silence between consecutive tones in the output
    std::vector<double> lampDarkMs;  // from a lamp going dark to the next lamp lighting
    std::vector<std::string> problems;
};

// Starts `benchProgram` (this bench) as the child.
GapFigures measureGaps(const std::string& benchProgram);

// The child's side: the argument that selects it, and what it does.
inline constexpr char kWaveCaptureChildOption[] = "--wave-capture-child";
int runWaveCaptureChild(const std::string& capturePath);
