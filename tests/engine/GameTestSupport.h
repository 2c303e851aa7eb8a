#pragma once

#include "FakeGameHost.h"

#include "engine/Game.h"
#include "engine/KeyMap.h"
#include "engine/RandomGenerator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

inline constexpr std::uint32_t kTestSeed = 20240611;

// The first of the two keys of a lamp: q, c, g, p.
inline char32_t keyFor(Tone tone)
{
    constexpr char32_t kKeys[] = {U'q', U'c', U'g', U'p'};
    return kKeys[tone];
}

// The melody as it stands, tones 0 .. length − 1.
inline std::vector<Tone> melodyOf(const Game& game)
{
    std::vector<Tone> melody;
    for (int i = 0; i < game.length(); ++i)
        melody.push_back(game.tone(i));
    return melody;
}

inline std::vector<std::string> flashesOf(const std::vector<Tone>& tones)
{
    std::vector<std::string> events;
    for (const Tone tone : tones)
        events.push_back("flash " + std::to_string(tone));
    return events;
}

inline std::vector<std::string> menuEvents(bool playing, bool hasMelody)
{
    const bool free = !playing;
    return {
        std::string("menu 32775 ") + menuLabel(free),
        std::string("menu 32771 ") + menuLabel(free),
        std::string("menu 32772 ") + menuLabel(free),
        std::string("menu 32774 ") + menuLabel(free && hasMelody),
        std::string("menu 32773 ") + menuLabel(free && hasMelody),
    };
}

// A game on the fake host with a fixed seed; sequences run inline unless a
// test chooses another runner.
class GameRig {
public:
    void ticks(int count)
    {
        for (int i = 0; i < count; ++i)
            game.onTick();
    }

    void press(Tone tone) { game.onChar(keyFor(tone)); }

    // The key the game expects next.
    void pressCorrect() { press(game.tone(game.pos())); }

    // A tone that is not the next one of the melody.
    void pressWrong() { press((game.tone(game.pos()) + 1) % 4); }

    // Repeats the whole melody; in Game 2 also adds `ownTone`.
    void repeatMelody(Tone ownTone = 0)
    {
        const int length = game.length();
        while (game.inGame() && game.pos() < length && game.length() == length)
            pressCorrect();
        if (game.mode() == GameMode::Game2 && game.inGame() && game.length() == length)
            press(ownTone);
    }

    // Starts a game and plays until the melody has `length` tones.
    void playUntilLength(GameMode mode, int length)
    {
        game.onChar(mode == GameMode::Game1 ? U'q' : U'c');
        // A game lost on the way ends the loop; the caller's checks then fail.
        while (game.inGame() && game.length() < length)
            repeatMelody();
    }

    // Loses the game with a wrong key and clears the log.
    void loseGame()
    {
        pressWrong();
        host.clearLog();
    }

    FakeGameHost host;
    RandomGenerator random{kTestSeed};
    Game game{host, random};
};

class EngineTest : public ::testing::Test, public GameRig {};
