/*
 * Plays one continuous session of the game in this process and collects replay pace, key latencies
 * and time-limit ratios from it. The steps build on each other: the key presses leave a player's
 * turn open, and the first time-limit run lets that same turn expire. The first step that fails
 * records its problem and ends the session, so the figures gathered up to then are still returned.
 */
#include "InProcessBench.h"

#include "EventLoopWait.h"
#include "GameDriver.h"
#include "Nominal.h"
#include "Timeouts.h"
#include "ToneLengths.h"

#include "app/CGameApp.h"
#include "engine/Game.h"
#include "records/RecordStore.h"

using namespace std::chrono_literals;

namespace {

// Room for every key press without the melody ending the player's turn.
constexpr int kLongMelodyLength = 1000;
// After a flash or a replay its 20 ms gap still plays and the mixer needs up to
// a period (11.6 ms) to notice the end: a key this much later meets a quiet
// source, as a player's key normally does.
constexpr auto kSourceSettles = 50ms;

double nominalReplayMs(const Game& game, int length, const std::array<ToneSamples, kToneCount>& tones)
{
    // A melody has one gap fewer than it has tones: 100 tones have 99 gaps, which at 20 ms each
    // add 1980 ms to the lead-in and the tones' own lengths.
    double total = kNominalReplayLeadInMs + kNominalGapMs * (length - 1);
    for (int i = 0; i < length; ++i)
        total += lengthMs(tones[size_t(game.tone(i))]);
    return total;
}

class InProcessRun {
public:
    explicit InProcessRun(InProcessFigures& figures) : figures_(figures) {}

    void run()
    {
        // A stored best beyond any melody here: no game of the bench stops at the record dialogs.
        if (driver_.app().records().writeRecord(GameMode::Game1, QStringLiteral("Bench"), kMelodyCapacity).failure()) {
            fail("the best result could not be stored");
            return;
        }
        std::string problem;
        if (!driver_.startGame1(&problem)) {
            fail(problem);
            return;
        }
        // The order matters: measureTimeLimitAfterKey counts from lastKeyHandledAt_, which
        // measureKeyPresses sets, and needs the turn that the last press left open.
        if (!measurePace() || !measureKeyPresses() || !measureTimeLimitAfterKey())
            return;
        for (int run = 0; run < kTimeLimitRunsAfterReplay; ++run) {
            if (!measureTimeLimitAfterReplay())
                return;
        }
    }

private:
    bool fail(const std::string& problem)
    {
        // Returns false so that a measuring step can record its problem and give up in one
        // statement.
        figures_.problems.push_back(problem);
        return false;
    }

    Game& game() { return driver_.game(); }

    bool measurePace()
    {
        const auto tones = readToneSamples();
        if (!tones)
            return fail("the tones compiled into the game cannot be read");
        for (int run = 0; run < kPaceRuns; ++run) {
            std::string problem;
            const auto replay = driver_.replayMelody(kPaceMelodyLength, &problem);
            if (!replay)
                return fail(problem);
            figures_.paceNominalMs = nominalReplayMs(game(), kPaceMelodyLength, *tones);
            // replayMelody succeeds only after as many darkenings as there are tones, so the list
            // is not empty here.
            const BenchClock::time_point lastDark = replay->lamps.back().paintedAt;
            // A ratio of 1 is the nominal pace; 1.02 means the replay took 2 % longer.
            figures_.paceRatios.push_back(millisecondsBetween(replay->requestedAt, lastDark) / figures_.paceNominalMs);
        }
        return true;
    }

    bool measureKeyPresses()
    {
        if (std::string problem; !driver_.resumeLongMelody(kLongMelodyLength, &problem))
            return fail(problem);
        PlayerView& view = driver_.view();
        for (int press = 0; press < kKeyPresses; ++press) {
            runFor(kSourceSettles);
            // Read before the key is posted, so that the step to position + 1 shows the key was
            // taken as correct.
            const int position = game().pos();
            view.clear();
            view.postKey(keyForTone(game().tone(position)));
            // The position alone is not enough: the lamp must also have gone dark again, or the
            // next press would meet this one's flash.
            const bool flashed =
                runUntil([&] { return game().pos() == position + 1 && view.darkeningsSeen() == 1; }, timeouts::kFlash);
            // The first change must carry a tone, since its paint time is taken below as the
            // moment the lamp was lit.
            if (!flashed || !view.keyArrivedAt() || view.lampChanges().front().tone < 0)
                return fail("a correct key did not flash its lamp");
            const BenchClock::time_point keyAt = *view.keyArrivedAt();
            const PlayerView::LampChange& lit = view.lampChanges().front();
            figures_.keyToLampMs.push_back(millisecondsBetween(keyAt, lit.paintedAt));
            // A queueing time before the key belongs to an earlier sound. It is left out, so
            // keyToSoundMs can hold fewer values than keyToLampMs.
            if (lit.soundQueuedAt >= keyAt)
                figures_.keyToSoundMs.push_back(millisecondsBetween(keyAt, lit.soundQueuedAt));
            lastKeyHandledAt_ = view.lampChanges().back().paintedAt;
        }
        return true;
    }

    // The player's time counts again from his last key, which ended when its lamp went dark.
    bool measureTimeLimitAfterKey()
    {
        // The player does nothing now, so the game turning busy marks the start of the game over.
        const auto gameOverAt = driver_.waitForBusy(true, timeouts::kSequence);
        if (!gameOverAt)
            return fail("the time limit did not end the game");
        // A game over 3.03 s after the last key gives 1.01 for a limit of 3.0 s.
        figures_.timeLimitRatios.push_back(millisecondsBetween(lastKeyHandledAt_, *gameOverAt) / kNominalTimeLimitMs);
        return waitForGameOverEnd();
    }

    bool measureTimeLimitAfterReplay()
    {
        driver_.view().postKey(keyForTone(0));  // New 1
        if (!runUntil([&] { return game().inGame(); }, timeouts::kSequence))
            return fail("New 1 did not start a game");
        // Here the player's time starts at the end of the replay, as no key has been pressed yet.
        const auto replayEndedAt = driver_.waitForBusy(false, timeouts::kSequence);
        const auto gameOverAt = replayEndedAt ? driver_.waitForBusy(true, timeouts::kSequence) : std::nullopt;
        if (!gameOverAt)
            return fail("the time limit did not end the game");
        figures_.timeLimitRatios.push_back(millisecondsBetween(*replayEndedAt, *gameOverAt) / kNominalTimeLimitMs);
        return waitForGameOverEnd();
    }

    bool waitForGameOverEnd()
    {
        // Quiet alone does not count: the game must also have left its in-game state, as the next
        // run types New 1, which that key means only outside a game.
        if (!driver_.waitForBusy(false, timeouts::kGameOver) || game().inGame())
            return fail("the game over did not end");
        return true;
    }

    InProcessFigures& figures_;
    // Constructing this member starts the application, so a run has its window from the beginning.
    GameDriver driver_;
    BenchClock::time_point lastKeyHandledAt_;
};

}  // namespace

InProcessFigures measureInProcess()
{
    InProcessFigures figures;
    // The run is a temporary: the application is shut down at the end of this statement, before
    // the figures are returned.
    InProcessRun(figures).run();
    return figures;
}
