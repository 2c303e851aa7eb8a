#include "AppTestSupport.h"

#include "tests/dialogs/DialogTestSupport.h"

#include <QLineEdit>

#include <optional>

namespace {

std::optional<int> litLamp(const RunningGame& running)
{
    return running.frame()->board()->litLamp();
}

// Waits for the moment a case names; the test fails if it never comes.
void reach(const char* moment, const std::function<bool()>& condition)
{
    ASSERT_TRUE(waitUntil(condition, 20000)) << "never reached: " << moment;
}

using Closer = std::function<void()>;
using Script = std::unique_ptr<DialogScript>;

// Closes the window from inside the dialog with the given title, and fails if
// another dialog comes first.
DialogScript::Step closeIn(const char* title, const Closer& close)
{
    return [title, close](QDialog* dialog) {
        EXPECT_EQ(dialog->windowTitle(), QString::fromUtf8(title));
        close();
    };
}

// Types a name into the dialog's field, then closes the window from inside it.
DialogScript::Step typeAndCloseIn(const char* title, const char* name, const Closer& close)
{
    return [title, name, close](QDialog* dialog) {
        EXPECT_EQ(dialog->windowTitle(), QString::fromUtf8(title));
        auto* field = dialog->findChild<QLineEdit*>();
        ASSERT_NE(field, nullptr);
        field->selectAll();
        dialogTest::typeText(field, QString::fromUtf8(name));
        close();
    };
}

DialogScript::Step confirm(const char* title)
{
    return [title](QDialog* dialog) {
        EXPECT_EQ(dialog->windowTitle(), QString::fromUtf8(title));
        QTest::keyClick(dialog, Qt::Key_Return);
    };
}

// Where in the game the window is closed, and how to get there.
struct CloseMoment {
    const char* name;
    std::function<void(RunningGame&, const Closer&, Script&)> reach;
    bool recordDecided = false;  // the game over has found a new best of 1
    bool storesOnClose = false;  // closing stores the record, a synced write to disk
    const char* holder = "Anonym";
};

const CloseMoment kMoments[] = {
    {"invitation",
     [](RunningGame& r, const Closer& close, Script&) {
         r.waitForInvitation();
         reach("invitation lamp lit", [&] { return litLamp(r).has_value() && r.game().busy(); });
         close();
     }},
    {"replay_lead_in",
     [](RunningGame& r, const Closer& close, Script&) {
         startGame1(r);
         // The lead-in lasts 0.8 s; nothing has run the event loop since the key.
         ASSERT_TRUE(r.game().busy() && r.game().inGame());
         ASSERT_FALSE(litLamp(r).has_value());
         close();
     }},
    {"replay_tone",
     [](RunningGame& r, const Closer& close, Script&) {
         startGame1(r);
         reach("lamp lit in the replay", [&] { return litLamp(r).has_value() && r.game().busy(); });
         close();
     }},
    {"buzzer",
     [](RunningGame& r, const Closer& close, Script&) {
         loseWithScoreOne(r);
         // The buzzer plays from the wrong key until the pause after it; no lamp is lit.
         reach("buzzer playing", [&] { return r.game().busy() && r.game().inGame() && !litLamp(r); });
         close();
     }},
    {"name_dialog",
     [](RunningGame& r, const Closer& close, Script& script) {
         script = std::make_unique<DialogScript>(std::vector<DialogScript::Step>{closeIn("Rekord!", close)});
         loseWithScoreOne(r);
     },
     true, true},
    // The player has typed a name: it is stored with the result.
    {"name_dialog_with_a_typed_name",
     [](RunningGame& r, const Closer& close, Script& script) {
         script = std::make_unique<DialogScript>(
             std::vector<DialogScript::Step>{typeAndCloseIn("Rekord!", "Zavřeno", close)});
         loseWithScoreOne(r);
     },
     true, true, "Zavřeno"},
    {"capacity_message",
     [](RunningGame& r, const Closer& close, Script& script) {
         startGame1(r);
         r.waitWhileBusy();
         // The player's turn at the last tone of a repeated melody of 1019 tones.
         std::vector<Tone> melody;
         for (int i = 0; i < 1019; ++i)
             melody.push_back(r.game().tone(i));
         r.game().resumeGame(GameMode::Game1, melody, 1018);
         script = std::make_unique<DialogScript>(std::vector<DialogScript::Step>{closeIn("Vindrel", close)});
         r.type(keyOf(r.game().tone(1018)));
     }},
    {"best_results_dialog",
     [](RunningGame& r, const Closer& close, Script& script) {
         script = std::make_unique<DialogScript>(
             std::vector<DialogScript::Step>{confirm("Rekord!"), closeIn("Nejlepší výsledky", close)});
         loseWithScoreOne(r);
     },
     true},
    {"verdict",
     [](RunningGame& r, const Closer& close, Script& script) {
         script = std::make_unique<DialogScript>(
             std::vector<DialogScript::Step>{confirm("Rekord!"), confirm("Nejlepší výsledky")});
         loseWithScoreOne(r);
         // A melody of two tones earns the verdict of lamp 0.
         reach("verdict lamp lit", [&] { return !r.game().inGame() && litLamp(r) == 0; });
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
        ASSERT_TRUE(waitUntil([&] { return closed; }, 20000)) << "the window was never closed";
        running.app.reset();  // joins the worker and closes the sound device
        // Far less than what was left to play; a synced write may wait a second
        // or more on a disk that other programs keep busy.
        EXPECT_LT(clock.elapsed(), GetParam().storesOnClose ? 2000 : 500);

        if (GetParam().recordDecided) {
            RecordStore records;
            EXPECT_EQ(records.readBestTones(GameMode::Game1), 1);
            EXPECT_EQ(records.readHolderName(GameMode::Game1).toStdString(), GetParam().holder);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Moments, CloseMidSequence, testing::ValuesIn(kMoments),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
