/*
 * Plays short games through the real window by typed keys and checks both the live game and the
 * records left behind. The right keys are looked up from the game's own tones, so the melodies
 * need not be known beforehand. A tone can be typed once the game is no longer busy, which is why
 * the tests wait before the player's turn. Scripts that answer dialogs are set up ahead of the key
 * that ends the game, because the dialogs open as a consequence of that key.
 */
#include "AppTestSupport.h"

#include "tests/dialogs/DialogTestSupport.h"

#include <QLineEdit>
#include <QMessageBox>

#include <optional>

namespace {

TEST(GamePlay, ShortGameFromFirstKeyToStoredRecordAndVerdict)
{
    RunningGame running;
    Game& game = running.game();
    running.waitForInvitation();
    running.waitWhileBusy();

    running.type('q');  // New 1
    EXPECT_TRUE(game.inGame());
    EXPECT_EQ(game.length(), 1);
    running.waitWhileBusy();

    // Repeat the melody twice, so it grows to three tones.
    for (int round = 1; round <= 2; ++round) {
        // Round 1 types one tone and leaves a length of 2, round 2 types two and leaves 3. The
        // computer's new tone counts as soon as the last key is in, before it has been played.
        for (int i = 0; i < round; ++i)
            running.type(keyOf(game.tone(i)));
        EXPECT_EQ(game.length(), round + 1);
        running.waitWhileBusy();
    }

    DialogScript dialogs({
        [](QDialog* dialog) {
            auto* name = dialog->findChild<QLineEdit*>();
            ASSERT_NE(name, nullptr);
            // With no record stored yet, the default holder's name is offered. Nothing is selected
            // here first, so the exact name expected later also shows that typing replaced the
            // offered one.
            EXPECT_EQ(name->text(), QStringLiteral("Anonym"));
            dialogTest::typeText(name, QString::fromUtf8("Řehoř"));
            QTest::keyClick(name, Qt::Key_Return);
        },
        [](QDialog* dialog) {
            QStringList texts;
            for (QLineEdit* field : dialog->findChildren<QLineEdit*>())
                texts << field->text();
            EXPECT_TRUE(texts.contains(QString::fromUtf8("Řehoř")));
            // The score is the last melody repeated in full: three tones were due and the game is
            // lost, so 3 - 1 = 2.
            EXPECT_TRUE(texts.contains(QStringLiteral("2")));
            QTest::keyClick(dialog, Qt::Key_Return);
        },
    });
    running.type(wrongKeyOf(game.tone(0)));
    EXPECT_TRUE(game.busy());

    running.waitWhileBusy(20000);
    EXPECT_TRUE(dialogs.finished());
    EXPECT_FALSE(game.inGame());
    EXPECT_EQ(running.app->records().readBestTones(GameMode::Game1), 2);
    EXPECT_EQ(running.app->records().readHolderName(GameMode::Game1), QString::fromUtf8("Řehoř"));
    // As the settings file keeps them, beside the other game's defaults.
    QSettings settings(QStringLiteral("Quarnsoft"), QStringLiteral("Vindrel"));
    // Read by the raw keys rather than through records(): a key renamed in both the reader and the
    // writer would still be caught here.
    EXPECT_EQ(settings.value(QStringLiteral("Rekord/tonu 1")).toInt(), 2);
    EXPECT_EQ(settings.value(QStringLiteral("Rekord/jmeno 1")).toString(), QString::fromUtf8("Řehoř"));
    EXPECT_EQ(running.app->records().readBestTones(GameMode::Game2), 0);
    EXPECT_EQ(running.app->records().readHolderName(GameMode::Game2), QStringLiteral("Anonym"));
    EXPECT_TRUE(running.frame()->commandAction(32773)->isEnabled());
}

TEST(GamePlay, AFullMelodyShowsTheCapacityMessageAndEndsTheGame)
{
    RunningGame running;
    Game& game = running.game();
    running.waitWhileBusy();
    running.type('q');
    running.waitWhileBusy();
    // The player's turn at the last tone of a repeated melody of 1019 tones.
    std::vector<Tone> melody;
    // The game has a length of 1 here, yet tone(i) already answers for the later positions of the
    // melody.
    for (int i = 0; i < 1019; ++i)
        melody.push_back(game.tone(i));
    // Position 1018 is the last index of 1019 tones, so a single right key completes the melody.
    ASSERT_TRUE(game.resumeGame(GameMode::Game1, melody, 1018));

    QString caption, text;
    // Starts as an icon the box must not have, so NoIcon below can only come from the box itself.
    QMessageBox::Icon icon = QMessageBox::Warning;
    DialogScript message({[&](QDialog* dialog) {
        auto* box = qobject_cast<QMessageBox*>(dialog);
        ASSERT_NE(box, nullptr);
        caption = box->windowTitle();
        text = box->text();
        icon = box->icon();
        QTest::keyClick(box, Qt::Key_Return);
    }});
    running.type(keyOf(game.tone(1018)));

    // Checked with no wait in between: the message has been opened and answered by the time typing
    // the key returns.
    EXPECT_TRUE(message.finished());
    EXPECT_EQ(caption, QStringLiteral("Vindrel"));
    EXPECT_EQ(text, QString::fromUtf8("Gratuluji, s takovým výkonem nikdo nepočítal\n"
                                      "a hra již nemá kapacitu na další tóny melodie.\n"
                                      "Taková paměť se jen tak nevidí."));
    EXPECT_EQ(icon, QMessageBox::NoIcon);
    // The game then ends like a lost one.
    EXPECT_TRUE(game.busy());
    EXPECT_EQ(game.length(), 1020);
}

// The sequences' waits are real ones in the window: 0.8 s before a melody, and after the buzzer's
// 2.397 s a pause of 0.5 s before the verdict's lamps.
TEST(GamePlay, TheLeadInAndThePauseAfterTheBuzzerTakeTheirTime)
{
    RunningGame running;
    Game& game = running.game();
    running.waitWhileBusy();
    LampLog lamps(running.frame()->board());
    // Milliseconds from `fromNs` to the first lamp lit at or after it. Darkenings are logged with
    // a negative tone and skipped; no lighting yet gives an empty result, which the waits poll
    // for.
    const auto firstLitSince = [&](qint64 fromNs) -> std::optional<double> {
        for (const LampLog::Event& event : lamps.events)
            if (event.tone >= 0 && event.atNs >= fromNs)
                return double(event.atNs - fromNs) / 1e6;
        return std::nullopt;
    };

    // Taken from the log's own clock, so it can be subtracted from the event times directly.
    const qint64 keyAt = lamps.clock.nsecsElapsed();
    running.type('q');  // New 1
    ASSERT_TRUE(waitUntil([&] { return firstLitSince(keyAt).has_value(); }));
    EXPECT_GE(*firstLitSince(keyAt), 800);
    EXPECT_LT(*firstLitSince(keyAt), 800 + 300);
    running.waitWhileBusy();

    // A score of 0: no record, the verdict's lamps right after the pause.
    const qint64 wrongAt = lamps.clock.nsecsElapsed();
    running.type(wrongKeyOf(game.tone(0)));
    ASSERT_TRUE(waitUntil([&] { return firstLitSince(wrongAt).has_value(); }, 15000));
    EXPECT_GE(*firstLitSince(wrongAt), 2396 + 500);
    // The window is 2896 to 3297 ms after the key: 1 ms of rounding below, 400 ms for a late lamp
    // above.
    EXPECT_LT(*firstLitSince(wrongAt), 2397 + 500 + 400);
    running.waitWhileBusy(15000);
    EXPECT_FALSE(game.inGame());
}

// Game 2 at the keyboard's second set of keys: q, c, m and p.
TEST(GamePlay, Game2ThroughTheWindowWithTheSecondSetOfKeys)
{
    static constexpr char kSecondSet[] = {'q', 'c', 'm', 'p'};
    RunningGame running;
    Game& game = running.game();
    running.waitWhileBusy();
    // The same key is tone 1 once a game runs; between games it starts New 2.
    running.type('c');  // New 2
    ASSERT_TRUE(game.inGame());
    EXPECT_EQ(game.mode(), GameMode::Game2);
    EXPECT_EQ(game.length(), 1);

    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(testing::Message() << "round " << round);
        running.waitWhileBusy();
        // Read before typing, as the length grows by two during the round: 1, 3, then 5.
        const int length = game.length();
        for (int i = 0; i < length; ++i)
            running.type(kSecondSet[game.tone(i)]);
        EXPECT_EQ(game.pos(), length) << "the melody repeated, the player's own tone is due";
        // Round 0 adds tone 2 (key m) and round 1 tone 3 (key p).
        const Tone own = Tone((round + 2) % 4);
        running.type(kSecondSet[own]);
        EXPECT_EQ(game.tone(length), own);
        EXPECT_EQ(game.length(), length + 2) << "the player's tone, then the computer's";
    }
    // A melody of five tones lost: a new best of 4, stored under the name offered.
    DialogScript dialogs({
        [](QDialog* dialog) { QTest::keyClick(dialog, Qt::Key_Return); },
        [](QDialog* dialog) { QTest::keyClick(dialog, Qt::Key_Return); },
    });
    running.waitWhileBusy();
    // One step round the four tones is never the right one: tone 3 gives (3 + 1) % 4 = 0.
    running.type(kSecondSet[(game.tone(0) + 1) % 4]);
    running.waitWhileBusy(20000);
    EXPECT_TRUE(dialogs.finished());
    EXPECT_FALSE(game.inGame());
    EXPECT_EQ(running.app->records().readBestTones(GameMode::Game2), 4);
}

}  // namespace
