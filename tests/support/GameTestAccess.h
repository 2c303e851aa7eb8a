#pragma once

#include "engine/Game.h"

// Moves a running game to a given spot without playing there, so long runs
// reach the melody's capacity, or a hundred-tone melody, without a hundred
// rounds first. Call it on the user-interface thread while no sequence plays.
class GameTestAccess {
public:
    // The player's turn at `pos` of a melody of `length` tones.
    static void jumpTo(Game& game, int length, int pos)
    {
        game.length_ = length;
        game.pos_ = pos;
        game.waitTicks_ = 0;
    }
};
