#pragma once

#include "engine/Game.h"

// Moves a running game to a spot without playing there: the bench needs a
// melody of a hundred tones, or a long player's turn, without a hundred rounds
// first. Call it on the user-interface thread while no sequence plays.
class GameTestAccess {
public:
    static void jumpTo(Game& game, int length, int pos)
    {
        game.length_ = length;
        game.pos_ = pos;
        game.waitTicks_ = 0;
    }
};
