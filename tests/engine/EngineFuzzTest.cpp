// A long seeded run of random events against the game, checking its
// invariants after every event. VINDREL_FUZZ_SEED picks another seed,
// VINDREL_FUZZ_EVENTS another length.

#include "GameTestSupport.h"

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <random>
#include <sstream>

namespace {

constexpr std::uint32_t kDefaultSeed = 1;
// Runs of at least this many events must also pass the coverage checks at the end of the test.
constexpr long kDefaultEvents = 1'000'000;
// The game ends when its melody reaches 1020 tones; a Game 2 player's own
// tone can take it one further.
constexpr int kMaxLength = 1021;
// The two keys of each lamp.
constexpr char32_t kKeysOfTone[4][2] = {{U'q', U'r'}, {U'c', U'f'}, {U'g', U'm'}, {U'p', U't'}};
// checkTones() reads 1024 tones, so it runs after event 0 and then after each 4096th: 245 times in
// a million events.
constexpr int kToneCheckEvery = 4096;

// An unset or empty variable gives the fallback. Otherwise strtol reads the leading decimal
// number, so "500x" gives 500.
long fromEnvironment(const char* name, long fallback)
{
    const char* text = std::getenv(name);
    return text && *text ? std::strtol(text, nullptr, 10) : fallback;
}

enum class Event {
    Tick,
    TickBurst,
    CorrectKey,
    AnyToneKey,
    OtherCharacter,
    NewGame1,
    NewGame2,
    Again,
    Last,
    OpenMenu,
    FinishSequence,
    FinishSequenceWithStop,
    NearCapacity,
    NextStartFails,
    ForgetBests,
};

// A weight is a share of the table's sum, not a percentage. The weights add up to 941, so
// ForgetBests, with weight 1, comes about once in 941 picks.
struct WeightedEvent {
    Event event;
    int weight;
};

// Mostly the player's keys and ticks, so games run long; the rare events
// still come thousands of times in a run.
constexpr WeightedEvent kEventWeights[] = {
    {Event::Tick, 300},
    {Event::TickBurst, 3},
    {Event::CorrectKey, 300},
    {Event::AnyToneKey, 25},
    {Event::OtherCharacter, 10},
    {Event::NewGame1, 8},
    {Event::NewGame2, 8},
    {Event::Again, 8},
    {Event::Last, 8},
    {Event::OpenMenu, 10},
    {Event::FinishSequence, 250},
    {Event::FinishSequenceWithStop, 5},
    {Event::NearCapacity, 2},
    {Event::NextStartFails, 3},
    {Event::ForgetBests, 1},
};

// The eight lamp keys in upper case, then characters that stand in no lamp's pair; all go through
// the same onChar() as the real keys.
constexpr char32_t kOtherCharacters[] = {U'Q', U'R', U'C', U'F', U'G', U'M', U'P', U'T', U'a', U'1', U' ', U'ž'};

// Tallies of the rare situations a run has reached. They play no part in finding faults; the test
// reads them afterwards to see that the run was worth something.
struct Coverage {
    long gameOvers = 0;
    long capacityMessages = 0;
    long newBests = 0;
    long failedStarts = 0;
    long stops = 0;
    int longestMelody = 0;
};

// Drives one Game on a single thread through a FakeGameHost. Each round picks an event, applies it
// and checks the state, so a fault is reported at the event that exposed it. The members' order
// matters: game_ is built from host_ and random_ and must be declared after both.
class Fuzzer {
public:
    // One seed feeds both the choice of events and the game's own random tones, so the same seed
    // and length repeat the same run.
    explicit Fuzzer(std::uint32_t seed) : engine_(seed), random_(seed), game_(host_, random_)
    {
        // With logging on, the host would keep a string for every call throughout the run.
        host_.setLogging(false);
        // A started sequence waits in the host until a FinishSequence event runs it, so keys,
        // ticks and commands can arrive while the game is busy.
        host_.setRunner(FakeGameHost::Runner::Pending);
        host_.whileCapacityMessageOpen = [this] { whileMessageOpen(); };
        for (const WeightedEvent& weighted : kEventWeights)
            totalWeight_ += weighted.weight;
        // The host has no value for a menu item that was never set, and check() would take that
        // for a contradiction.
        game_.updateMenu();
    }

    // Runs `events` events; returns a description of the first broken invariant.
    std::string run(long events)
    {
        for (long i = 0; i < events; ++i) {
            const Event event = pick();
            apply(event);
            // An empty string means that all invariants hold; the first other answer ends the run,
            // since later events would only build on a broken state.
            if (std::string fault = check(); !fault.empty()) {
                std::ostringstream where;
                where << "after event " << i << " (kind " << static_cast<int>(event) << "): " << fault;
                return where.str();
            }
            if (i % kToneCheckEvery == 0) {
                if (std::string fault = checkTones(); !fault.empty())
                    return fault;
            }
        }
        return {};
    }

    const Coverage& coverage() const { return coverage_; }

private:
    Event pick()
    {
        // The roll walks down the table, losing each weight it passes. A roll of 302 is not below
        // 300, becomes 2, and 2 is below 3, so it picks TickBurst; 303 becomes 3, then 0, and
        // picks CorrectKey.
        int roll = std::uniform_int_distribution<int>(0, totalWeight_ - 1)(engine_);
        for (const WeightedEvent& weighted : kEventWeights) {
            if (roll < weighted.weight)
                return weighted.event;
            roll -= weighted.weight;
        }
        // Not reached while totalWeight_ is the sum of the table, because the roll is then below
        // some weight on the way.
        return Event::Tick;
    }

    // Gives 0 to bound - 1 with equal chance; bound must be at least 1.
    int below(int bound) { return std::uniform_int_distribution<int>(0, bound - 1)(engine_); }

    void apply(Event event)
    {
        switch (event) {
        case Event::Tick: game_.onTick(); break;
        case Event::TickBurst:
            // 30 to 119 ticks, which spans both tick limits that check() tests, 30 and 90.
            for (int i = 0, n = 30 + below(90); i < n; ++i)
                game_.onTick();
            break;
        case Event::CorrectKey: pressCorrect(); break;
        case Event::AnyToneKey: game_.onChar(kKeysOfTone[below(4)][below(2)]); break;
        case Event::OtherCharacter:
            game_.onChar(kOtherCharacters[below(static_cast<int>(std::size(kOtherCharacters)))]);
            break;
        case Event::NewGame1: game_.newGame1(); break;
        case Event::NewGame2: game_.newGame2(); break;
        case Event::Again: game_.again(); break;
        case Event::Last: game_.last(); break;
        case Event::OpenMenu: game_.updateMenu(); break;
        case Event::FinishSequence: finishSequence(false); break;
        case Event::FinishSequenceWithStop: finishSequence(true); break;
        case Event::NearCapacity: jumpNearCapacity(); break;
        case Event::NextStartFails:
            // The failing runner stays in place until a start is attempted, which may be many
            // events later.
            if (!host_.hasPending()) {
                host_.setRunner(FakeGameHost::Runner::Failing);
                failNextStart_ = true;
            }
            break;
        case Event::ForgetBests:
            // Low bests, as a new user has, so new records keep coming.
            host_.setBest(GameMode::Game1, below(3) - 1);
            // Each best becomes -1, 0 or 1, drawn separately for the two games.
            host_.setBest(GameMode::Game2, below(3) - 1);
            break;
        }
        // A changed call count shows that the failing runner has refused a start, so the normal
        // runner returns. Several refused starts within one event count as one.
        if (failNextStart_ && host_.startWorkerCalls() != startsSeen_) {
            ++coverage_.failedStarts;
            failNextStart_ = false;
            host_.setRunner(FakeGameHost::Runner::Pending);
        }
        startsSeen_ = host_.startWorkerCalls();
        coverage_.longestMelody = std::max(coverage_.longestMelody, game_.length());
    }

    void pressCorrect()
    {
        if (!game_.inGame() || game_.busy())
            return;
        // At the end of the melody in Game 2 the player adds a tone, so any lamp is correct. With
        // length 5, pos 5 takes a random lamp, while pos 3 must repeat tone(3).
        const bool ownTone = game_.mode() == GameMode::Game2 && game_.pos() == game_.length();
        const Tone tone = ownTone ? static_cast<Tone>(below(4)) : game_.tone(game_.pos());
        // Either key of the lamp.
        game_.onChar(kKeysOfTone[tone][below(2)]);
    }

    // Runs the waiting sequence to its end, or asks it to stop after 1 to 12 blocking calls. The
    // host only keeps running totals, so the outcome is read from their change across the run.
    void finishSequence(bool stopMidway)
    {
        if (!host_.hasPending())
            return;
        // Taken before the run, because the sequence itself may end the game.
        const bool wasInGame = game_.inGame();
        const int bestBefore = host_.best(game_.mode());
        const int writesBefore = host_.writes();
        if (stopMidway) {
            ++coverage_.stops;
            host_.stopAfterBlockingCalls(1 + below(12));
        }
        const int buzzersBefore = host_.buzzers();
        host_.runPending();
        if (host_.buzzers() > buzzersBefore && wasInGame)
            ++coverage_.gameOvers;
        // A write alone is not enough: the stored best must also have risen.
        if (host_.writes() > writesBefore && host_.best(game_.mode()) > bestBefore)
            ++coverage_.newBests;
    }

    // Puts a running game a few keys before the end of a melody near capacity.
    void jumpNearCapacity()
    {
        if (!game_.inGame() || game_.busy())
            return;
        // In Game 1 the player's turn never starts at the end of the melody.
        const int length = 1019 - below(6);
        // For length 1019 the last position is 1018 in Game 1 and 1019 in Game 2, where the
        // player's own tone is due. The game then resumes up to three positions before it.
        const int lastPos = game_.mode() == GameMode::Game1 ? length - 1 : length;
        std::vector<Tone> melody;
        // This also reads tones past the current melody's end, which is why checkTones() covers
        // the whole range and not just the melody.
        for (int i = 0; i < length; ++i)
            melody.push_back(game_.tone(i));
        game_.resumeGame(game_.mode(), melody, lastPos - below(4));
    }

    // The message box's loop: ticks go on, and a stray key or command may come.
    void whileMessageOpen()
    {
        ++coverage_.capacityMessages;
        // 0 to 99 ticks.
        for (int i = 0, n = below(2 * 30 + 40); i < n; ++i)
            game_.onTick();
        if (below(2) == 0) {
            // Any event but the jump, which would move the game to another melody under the call
            // still showing the message. The event is applied from inside that call, so apply()
            // can be entered again before its outer call returns.
            Event event = pick();
            while (event == Event::NearCapacity)
                event = pick();
            apply(event);
        }
    }

    // Returns the first broken invariant, or an empty string. It runs between events, never while
    // a message is open.
    std::string check() const
    {
        const int length = game_.length();
        const int pos = game_.pos();
        if (pos < 0 || pos > length || length > kMaxLength)
            return "pos " + std::to_string(pos) + ", length " + std::to_string(length);
        // The host never resets this total or the next one, so a single breach at any time is
        // caught.
        if (host_.overlappingStarts() != 0)
            return "a sequence started while another was pending";
        if (host_.blockingCallsAfterStop() != 0)
            return "a sequence went on after a stop request";
        const bool pending = host_.hasPending();
        // Between events a sequence is either waiting or over, so busy must match exactly. A
        // refused start must therefore leave busy lowered.
        if (game_.busy() != pending)
            return std::string("busy ") + (game_.busy() ? "raised" : "lowered") + " with " + (pending ? "a" : "no") +
                   " sequence pending";
        if (game_.waitTicks() >= 30 || game_.idleTicks() >= 90)
            return "a tick counter passed its limit";
        if (!pending) {
            // During a game all five items are off; outside one, Last and Again also need a melody
            // to play.
            const bool free = !game_.inGame();
            const bool hasMelody = length != 0;
            const std::pair<GameCommand, bool> expected[] = {
                {GameCommand::BestResults, free},
                {GameCommand::New1, free},
                {GameCommand::New2, free},
                {GameCommand::Last, free && hasMelody},
                {GameCommand::Again, free && hasMelody},
            };
            for (const auto& [item, enabled] : expected) {
                if (host_.menuItem(item) != enabled)
                    return "menu item " + std::to_string(static_cast<int>(item)) + " contradicts the state";
            }
        }
        return {};
    }

    std::string checkTones() const
    {
        for (int i = 0; i < 1024; ++i) {
            if (game_.tone(i) < 0 || game_.tone(i) >= 4)
                return "tone " + std::to_string(i) + " out of range";
        }
        return {};
    }

    std::mt19937 engine_;
    FakeGameHost host_;
    RandomGenerator random_;
    Game game_;
    int totalWeight_ = 0;
    // True from a NextStartFails event until the next attempted start.
    bool failNextStart_ = false;
    int startsSeen_ = 0;
    Coverage coverage_;
};

TEST(EngineFuzz, RandomEventsKeepTheGameConsistent)
{
    const auto seed = static_cast<std::uint32_t>(fromEnvironment("VINDREL_FUZZ_SEED", kDefaultSeed));
    const long events = fromEnvironment("VINDREL_FUZZ_EVENTS", kDefaultEvents);
    // A failure prints the seed, which can be set in the environment to repeat the run.
    SCOPED_TRACE("VINDREL_FUZZ_SEED=" + std::to_string(seed));

    Fuzzer fuzzer(seed);
    const auto started = std::chrono::steady_clock::now();
    const std::string fault = fuzzer.run(events);
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
    EXPECT_EQ(fault, "");

    const Coverage& seen = fuzzer.coverage();
    std::cout << "seed " << seed << ", " << events << " events in " << took.count() << " ms: " << seen.gameOvers
              << " game overs, " << seen.capacityMessages << " capacity messages, " << seen.newBests << " new bests, "
              << seen.failedStarts << " failed starts, " << seen.stops << " stops, longest melody "
              << seen.longestMelody << "\n";
    // A run that never reaches these corners proves little.
    if (events >= kDefaultEvents) {
        // These hold only for runs of the default length or more; a shorter one may miss a corner
        // by chance.
        EXPECT_GT(seen.gameOvers, 0);
        EXPECT_GT(seen.capacityMessages, 0);
        EXPECT_GT(seen.newBests, 0);
        EXPECT_GT(seen.failedStarts, 0);
        EXPECT_GT(seen.stops, 0);
        // Reaching 1021 takes a Game 2 player's own tone on top of the 1020 that end the game.
        EXPECT_EQ(seen.longestMelody, kMaxLength);
    }
}

}  // namespace
