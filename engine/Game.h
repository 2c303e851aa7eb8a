#pragma once

#include "GameHost.h"
#include "GameTypes.h"
#include "RandomGenerator.h"

#include <array>
#include <atomic>
#include <optional>
#include <span>
#include <stop_token>

// Whether a new game draws fresh tones or plays the stored ones again.
enum class ToneDraw { New, Keep };

// The game: the melody, the flags and counters, the rules for keys and
// ticks, and the three playback sequences.
//
// Every public operation is called on the user-interface thread, except
// `updateMenu`, which the game-over worker calls too. A playback sequence
// runs on a worker that the host starts; `busy` is raised from just before
// it starts until its very last step. While `busy` is raised the
// user-interface side leaves the melody and `mode` alone, so the worker reads
// them without a lock; the worker touches nothing of the game after lowering
// `busy`, and the host must join it before destroying the game.
//
// The constructor calls nothing on the host, so a host may own its game.
class Game {
public:
    Game(GameHost& host, RandomGenerator& random);
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    // A typed character. Dropped while a sequence plays; a tone key goes on
    // to keyPress, anything else is ignored.
    void onChar(char32_t character);
    // The 100 ms tick: the player's time limit and the idle invitation.
    void onTick();
    // How many more ticks, delivered one by one with nothing else happening,
    // until the one that ends the game or starts the invitation; nothing
    // while ticks are ignored. A host may sleep until then instead of ticking.
    std::optional<int> ticksUntilLimit() const;
    // A tone key: the player's tone during a game, otherwise a game command
    // (tone 0 New 1, tone 1 New 2, tone 2 Last, tone 3 Again).
    void keyPress(Tone tone);

    // The four game commands; each does nothing while a sequence plays.
    void newGame1();
    void newGame2();
    void again();
    void last();

    // Goes on with a game from a melody kept elsewhere (a session saved when
    // the window closed, a melody given to practise): the player's turn of
    // `mode` at `repeated`, the tones before it already repeated. In Game 2,
    // `repeated` equal to the melody's length is the turn to add a tone. No
    // replay plays; the tones after the melody are drawn afresh, the time
    // limit counts from now and any game in progress is dropped unjudged.
    // False, and nothing changes, while a sequence plays or commands do
    // nothing, or when the melody is empty, is as long as the capacity, holds
    // a tone that is not a pad, or `repeated` lies outside it.
    bool resumeGame(GameMode mode, std::span<const Tone> melody, int repeated);

    // While the window appears at start-up: keys, ticks and the four game
    // commands do nothing until startInvitation, so the invitation always plays.
    void holdUntilInvitation();
    bool heldUntilInvitation() const { return heldUntilInvitation_; }
    // The invitation at start-up; ends the hold.
    void startInvitation();
    // Enables or grays the five game menu items to match the state.
    void updateMenu();

    int length() const { return length_; }
    int pos() const { return pos_; }
    bool busy() const { return busy_.load(); }
    bool inGame() const { return inGame_.load(); }
    GameMode mode() const { return mode_; }
    int idleTicks() const { return idleTicks_; }
    int waitTicks() const { return waitTicks_; }
    Tone tone(int index) const { return tones_.at(static_cast<std::size_t>(index)); }

private:
    using Sequence = void (Game::*)(std::stop_token);

    // True when keys, ticks and commands may act.
    bool acceptsInput() const;

    void startGame(GameMode mode, ToneDraw draw);
    void extendMelody();
    void playerPress(Tone tone);
    void gameOver();
    void restartGame();
    void replayLast();
    void playBuzzer(std::stop_token stop = {});
    void showCapacityMessage();
    bool startSequence(Sequence sequence);

    // Worker side.
    void AttractSequence(std::stop_token stop);
    void ReplaySequence(std::stop_token stop);
    void GameOverSequence(std::stop_token stop);
    // True when the score was a new best.
    bool recordResult(std::stop_token stop);
    void flashVerdict(std::stop_token stop);

    GameHost& host_;
    RandomGenerator& random_;

    std::array<Tone, kMelodySlots> tones_{};
    int length_ = 0;
    int pos_ = 0;
    std::atomic<bool> busy_{false};
    std::atomic<bool> inGame_{false};
    int idleTicks_ = 0;
    int waitTicks_ = 0;
    GameMode mode_ = GameMode::Game1;
    // The capacity message runs a modal loop on the user-interface thread;
    // whatever it delivers must not end the game a second time.
    bool capacityMessageOpen_ = false;
    bool heldUntilInvitation_ = false;
};
