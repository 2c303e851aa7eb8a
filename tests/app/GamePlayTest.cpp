#include "AppTestSupport.h"

#include "engine/KeyMap.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace {

// The key that plays `tone` for the first set of keys (r, f, g, t).
char keyOf(Tone tone)
{
    static constexpr char kKeys[kToneCount] = {'r', 'f', 'g', 't'};
    return kKeys[tone];
}

// Types text key by key; unlike QTest::keyClicks it takes letters beyond ASCII.
void typeText(QWidget* widget, const QString& text)
{
    for (const QChar character : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(character));
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(character));
        QApplication::sendEvent(widget, &press);
        QApplication::sendEvent(widget, &release);
    }
}

char wrongKeyFor(Tone tone)
{
    return keyOf((tone + 1) % kToneCount);
}

TEST(GamePlay, ShortGameFromFirstKeyToStoredRecordAndVerdict)
{
    RunningGame running;
    Game& game = running.game();
    ASSERT_TRUE(waitUntil([&] { return game.busy(); }, 2000));  // the start-up invitation
    running.waitWhileBusy();

    running.type('q');  // New 1
    EXPECT_TRUE(game.inGame());
    EXPECT_EQ(game.length(), 1);
    running.waitWhileBusy();

    // Repeat the melody twice, so it grows to three tones.
    for (int round = 1; round <= 2; ++round) {
        for (int i = 0; i < round; ++i)
            running.type(keyOf(game.tone(i)));
        EXPECT_EQ(game.length(), round + 1);
        running.waitWhileBusy();
    }

    DialogScript dialogs({
        [](QDialog* dialog) {
            auto* name = dialog->findChild<QLineEdit*>();
            ASSERT_NE(name, nullptr);
            EXPECT_EQ(name->text(), QStringLiteral("Anonym"));
            typeText(name, QString::fromUtf8("Řehoř"));
            QTest::keyClick(name, Qt::Key_Return);
        },
        [](QDialog* dialog) {
            QStringList texts;
            for (QLineEdit* field : dialog->findChildren<QLineEdit*>())
                texts << field->text();
            EXPECT_TRUE(texts.contains(QString::fromUtf8("Řehoř")));
            EXPECT_TRUE(texts.contains(QStringLiteral("2")));
            QTest::keyClick(dialog, Qt::Key_Return);
        },
    });
    running.type(wrongKeyFor(game.tone(0)));
    EXPECT_TRUE(game.busy());

    running.waitWhileBusy(20000);
    EXPECT_TRUE(dialogs.finished());
    EXPECT_FALSE(game.inGame());
    EXPECT_EQ(running.app->records().readBestTones(GameMode::Game1), 2);
    EXPECT_EQ(running.app->records().readHolderName(GameMode::Game1), QString::fromUtf8("Řehoř"));
    EXPECT_TRUE(running.frame()->commandAction(int(GameCommand::Again))->isEnabled());
}

}  // namespace
