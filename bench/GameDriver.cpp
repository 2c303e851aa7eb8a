/*
 * Starts the application inside the bench process and brings its game to the states the benches
 * measure from. Keys go in through the view and progress is read from the game; the waits run
 * through runUntil, so the event loop keeps turning meanwhile. A caller uses startGame1 first,
 * because the long melodies are built from the tones that game has drawn.
 */
#include "GameDriver.h"

#include "EventLoopWait.h"
#include "Timeouts.h"

#include "app/CGameApp.h"
#include "app/CMainFrame.h"
#include "engine/KeyMap.h"

char keyForTone(int tone)
{
    for (const ToneKey& key : kToneKeys) {
        if (key.tone == tone)
            return char(key.character);
    }
    // No key plays this tone.
    return '\0';
}

GameDriver::GameDriver() : app_(std::make_unique<CGameApp>())
{
    app_->InitInstance();
    view_ = std::make_unique<PlayerView>(frame());
}

GameDriver::~GameDriver()
{
    // The view was built on the application's frame, so it goes first.
    view_.reset();
    app_.reset();
}

CMainFrame& GameDriver::frame()
{
    return *app_->mainFrame();
}

Game& GameDriver::game()
{
    return frame().game();
}

std::optional<BenchClock::time_point> GameDriver::waitForBusy(bool wanted, std::chrono::milliseconds timeout)
{
    // Stays empty when the timeout passes first.
    std::optional<BenchClock::time_point> seenAt;
    runUntil(
        [&] {
            if (game().busy() != wanted)
                return false;
            seenAt = BenchClock::now();
            return true;
        },
        timeout);
    return seenAt;
}

bool GameDriver::startGame1(std::string* problem)
{
    // Waiting for busy first matters: before the invitation begins the game is quiet too, and a
    // wait for quiet alone would end at once.
    if (!waitForBusy(true, timeouts::kSequence) || !waitForBusy(false, timeouts::kSequence)) {
        *problem = "the start-up invitation did not play";
        return false;
    }
    // Outside a game the key of tone 0 means New 1.
    view_->postKey(keyForTone(0));
    const bool started = runUntil([&] { return game().inGame(); }, timeouts::kSequence);
    if (!started || !waitForBusy(false, timeouts::kSequence)) {
        *problem = "New 1 did not start a game";
        return false;
    }
    return true;
}

bool GameDriver::resumeLongMelody(int length, std::string* problem)
{
    std::vector<Tone> melody;
    for (int i = 0; i < length; ++i)
        melody.push_back(game().tone(i));
    if (!game().resumeGame(GameMode::Game1, melody, 0)) {
        *problem = "the game did not go on with a melody of " + std::to_string(length) + " tones";
        return false;
    }
    return true;
}

std::optional<GameDriver::Replay> GameDriver::replayMelody(int length, std::string* problem)
{
    if (!resumeLongMelody(length, problem))
        return std::nullopt;
    // Cleared before the request, so that the darkenings counted below belong to this replay.
    view_->clear();
    Replay replay;
    replay.requestedAt = BenchClock::now();
    game().last();
    // The engine can be done before the last lamp is painted dark, so both are awaited: 100 tones
    // need 100 darkenings.
    const bool ended =
        runUntil([&] { return !game().busy() && view_->darkeningsSeen() >= length; }, timeouts::kLongReplay);
    if (!ended) {
        *problem = "a replay of " + std::to_string(length) + " tones did not end in time";
        return std::nullopt;
    }
    replay.lamps = view_->lampChanges();
    return replay;
}
