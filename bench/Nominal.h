#pragma once

// What the game is to do, as its players are told. The bench compares with
// these, never with the game's own constants, so that a wrong constant shows
// as a miss.
inline constexpr double kNominalTimeLimitMs = 3000.0;         // 30 ticks of 100 ms
inline constexpr double kNominalIdleToInvitationMs = 9000.0;  // 90 idle ticks
inline constexpr double kNominalReplayLeadInMs = 800.0;
inline constexpr double kNominalGapMs = 20.0;  // dark and silent between two flashes
