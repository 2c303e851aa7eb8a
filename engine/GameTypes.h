#pragma once

#include <chrono>

// Basic vocabulary of the game, shared by every layer.

// A pad: its lamp and its sound. 0 top-left yellow, 1 bottom-left blue,
// 2 bottom-right orange, 3 top-right red; the pitch falls from 0 to 3.
using Tone = int;
inline constexpr int kToneCount = 4;

enum class GameMode : int { Game1 = 0, Game2 = 1 };

// Command identifiers of the game menu items; the menu rule addresses them.
enum class GameCommand : int {
    New1 = 32771,
    New2 = 32772,
    Again = 32773,
    Last = 32774,
    BestResults = 32775,
};

// The numbers the game is tuned by.
inline constexpr std::chrono::milliseconds kTickPeriod{100};
inline constexpr int kTimeLimitTicks = 30;     // 3 s for each of the player's keys
inline constexpr int kIdleTicksToInvite = 90;  // 9 s idle, then the invitation
inline constexpr std::chrono::milliseconds kReplayLeadIn{800};
inline constexpr std::chrono::milliseconds kPauseAfterBuzzer{500};
inline constexpr std::chrono::milliseconds kStartupPause{500};
inline constexpr int kMelodySlots = 1024;
inline constexpr int kMelodyCapacity = 1020;  // a melody this long ends the game
inline constexpr int kVerdictFlashes = 8;
inline constexpr int kGoodVerdictLength = 9;  // melody length that earns the good verdict
