#include "AppTestSupport.h"

namespace {

constexpr char kToneKeys[kToneCount] = {'r', 'f', 'g', 't'};

void startGame1(RunningGame& running)
{
    running.waitWhileBusy();
    running.type('q');
}

// Plays one correct repetition and then a wrong key: a game over with a score of 1.
void loseWithScoreOne(RunningGame& running)
{
    startGame1(running);
    running.waitWhileBusy();
    running.type(kToneKeys[running.game().tone(0)]);
    running.waitWhileBusy();
    running.type(kToneKeys[(running.game().tone(0) + 1) % kToneCount]);
}

using Closer = std::function<void()>;
using Script = std::unique_ptr<DialogScript>;

// Where in the game the window is closed, and how to get there.
struct CloseMoment {
    const char* name;
    std::function<void(RunningGame&, const Closer&, Script&)> reach;
    bool recordDecided = false;  // the game over has found a new best of 1
};

const CloseMoment kMoments[] = {
    {"invitation",
     [](RunningGame& r, const Closer& close, Script&) {
         ASSERT_TRUE(waitUntil([&] { return r.game().busy(); }));
         close();
     }},
    {"replay_lead_in",
     [](RunningGame& r, const Closer& close, Script&) {
         startGame1(r);
         close();
     }},
    {"replay_tone",
     [](RunningGame& r, const Closer& close, Script&) {
         startGame1(r);
         QTest::qWait(900);
         close();
     }},
    {"buzzer",
     [](RunningGame& r, const Closer& close, Script&) {
         loseWithScoreOne(r);
         QTest::qWait(300);
         close();
     }},
    {"name_dialog",
     [](RunningGame& r, const Closer& close, Script& script) {
         script = std::make_unique<DialogScript>(
             std::vector<DialogScript::Step>{[close](QDialog*) { close(); }});
         loseWithScoreOne(r);
     },
     true},
    {"best_results_dialog",
     [](RunningGame& r, const Closer& close, Script& script) {
         script = std::make_unique<DialogScript>(std::vector<DialogScript::Step>{
             [](QDialog* dialog) { QTest::keyClick(dialog, Qt::Key_Return); },
             [close](QDialog*) { close(); }});
         loseWithScoreOne(r);
     },
     true},
    {"verdict",
     [](RunningGame& r, const Closer& close, Script& script) {
         script = std::make_unique<DialogScript>(std::vector<DialogScript::Step>{
             [](QDialog* dialog) { QTest::keyClick(dialog, Qt::Key_Return); },
             [](QDialog* dialog) { QTest::keyClick(dialog, Qt::Key_Return); }});
         loseWithScoreOne(r);
         ASSERT_TRUE(waitUntil([&] { return !r.game().inGame(); }, 10000));
         QTest::qWait(200);
         close();
     },
     true},
};

void PrintTo(const CloseMoment& moment, std::ostream* out)
{
    *out << moment.name;
}

class CloseMidSequence : public testing::TestWithParam<CloseMoment> {};

// Closing races with the worker, so each moment is tried a few times.
constexpr int kTriesPerMoment = 3;

TEST_P(CloseMidSequence, EndsPromptlyAndKeepsTheRecord)
{
    for (int attempt = 1; attempt <= kTriesPerMoment; ++attempt) {
        SCOPED_TRACE(attempt);
        RunningGame running;
        QElapsedTimer clock;
        bool closed = false;
        const Closer close = [&] {
            clock.start();
            running.frame()->close();
            closed = true;
        };
        Script script;
        ASSERT_NO_FATAL_FAILURE(GetParam().reach(running, close, script));
        ASSERT_TRUE(waitUntil([&] { return closed; }, 15000));
        running.app.reset();  // joins the worker and closes the sound device
        EXPECT_LT(clock.elapsed(), 500);

        if (GetParam().recordDecided) {
            RecordStore records;
            EXPECT_EQ(records.readBestTones(GameMode::Game1), 1);
            EXPECT_EQ(records.readHolderName(GameMode::Game1), QStringLiteral("Anonym"));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Moments, CloseMidSequence, testing::ValuesIn(kMoments),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
