#pragma once

#include "BenchClock.h"
#include "PlayerView.h"

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CGameApp;
class CMainFrame;
class Game;

// The real application in this process, its window on the current Qt
// platform and its sound on OpenAL Soft's current driver, driven with keys as
// a player would. One shortcut: a long melody is set up in one step.
class GameDriver {
public:
    GameDriver();
    ~GameDriver();

    GameDriver(const GameDriver&) = delete;
    GameDriver& operator=(const GameDriver&) = delete;

    CGameApp& app() { return *app_; }
    CMainFrame& frame();
    Game& game();
    PlayerView& view() { return *view_; }

    // Lets the start-up invitation play, types New 1 and waits for its
    // replay: the player's turn of a fresh Game 1. False (and `problem`) when
    // something does not happen in time.
    bool startGame1(std::string* problem);

    // Waits until `busy` is `wanted`, keeping the event loop running; the
    // time it was first seen so (checked every millisecond).
    std::optional<BenchClock::time_point> waitForBusy(bool wanted, std::chrono::milliseconds timeout);

    struct Replay {
        BenchClock::time_point requestedAt;
        std::vector<PlayerView::LampChange> lamps;
    };
    // Goes on with the game at the player's first key of a melody `length`
    // tones long (the tones New 1 drew), as if it had grown that long.
    bool resumeLongMelody(int length, std::string* problem);

    // Makes the melody `length` tones long (tones already drawn) and plays it
    // through the engine's replay ("Last"), to its end.
    std::optional<Replay> replayMelody(int length, std::string* problem);

private:
    std::unique_ptr<CGameApp> app_;
    std::unique_ptr<PlayerView> view_;
};

// The key that plays `tone` (the first of its two).
char keyForTone(int tone);
