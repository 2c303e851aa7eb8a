#pragma once

#include <optional>
#include <string>
#include <vector>

// The real program under Xvfb, seen from outside: a game played with one key
// (New 1, then no key until the time limit ends it), its peak memory, and its
// cost while it then sits idle, between two invitations and over a whole
// idle cycle (nine seconds of nothing, then the invitation).
struct RealBinaryFigures {
    std::optional<double> peakResidentMb;
    std::vector<double> idleCpuPercent;            // of one core, per one-second window between invitations
    std::vector<double> idleWakeupsPerSecond;      // per one-second window between invitations
    std::string idleThreads;                       // each thread's share of the wake-ups
    std::optional<double> idleCpuPercentFromStat;  // utime + stime over the time between invitations
    std::optional<double> cycleCpuPercent;         // from one invitation's end to the next one's end
    std::optional<double> cycleWakeupsPerSecond;
    std::vector<double> invitationIntervalRatios;  // end of one invitation (or game over) to the next, over 9.0 s
    std::optional<double> timeLimitRatio;          // end of replay to game over, over 3.0 s
    std::vector<std::string> problems;
};

RealBinaryFigures measureRealBinaryGame(const std::string& program);

inline constexpr int kIdleWindows = 8;
