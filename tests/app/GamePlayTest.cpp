#include "AppTestSupport.h"

#include "tests/dialogs/DialogTestSupport.h"
#include "tests/engine/GameTestAccess.h"

#include <QLineEdit>
#include <QMessageBox>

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
            dialog_test::typeText(name, QString::fromUtf8("Řehoř"));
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
    running.type(wrongKeyOf(game.tone(0)));
    EXPECT_TRUE(game.busy());

    running.waitWhileBusy(20000);
    EXPECT_TRUE(dialogs.finished());
    EXPECT_FALSE(game.inGame());
    EXPECT_EQ(running.app->records().readBestTones(GameMode::Game1), 2);
    EXPECT_EQ(running.app->records().readHolderName(GameMode::Game1), QString::fromUtf8("Řehoř"));
    // As the settings file keeps them, beside the other game's defaults.
    QSettings settings(QStringLiteral("Quarnsoft"), QStringLiteral("Vindrel"));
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
    GameTestAccess::jumpTo(game, 1019, 1018);

    QString caption, text;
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

}  // namespace
