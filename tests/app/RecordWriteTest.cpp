// A new record in the real window that cannot be stored: what the player sees.
#include "AppTestSupport.h"

#include "tests/dialogs/DialogTestSupport.h"
#include "tests/records/RecordTestSupport.h"

#include <QDir>
#include <QLineEdit>
#include <QMessageBox>

namespace {

// Replaces whatever the name field holds: without the selection the new name could be added to the
// one offered. The helper returns void because ASSERT_NE needs that.
void typeName(QDialog* dialog, const QString& name)
{
    auto* field = dialog->findChild<QLineEdit*>();
    ASSERT_NE(field, nullptr);
    field->selectAll();
    dialogTest::typeText(field, name);
}

QStringList fieldTexts(QDialog* dialog)
{
    QStringList texts;
    for (QLineEdit* field : dialog->findChildren<QLineEdit*>())
        texts << field->text();
    return texts;
}

TEST(RecordWrite, ARecordThatCannotBeStoredIsToldAndTheGameGoesOn)
{
    RunningGame running;
    const QString settingsFile = QSettings(QStringLiteral("Quarnsoft"), QStringLiteral("Vindrel")).fileName();
    // An existing file would make mkpath fail, so it goes first. The directory then blocks the
    // write whatever the user's permissions are.
    QFile::remove(settingsFile);
    ASSERT_TRUE(QDir().mkpath(settingsFile));  // a directory where the file belongs

    QString message;
    QString caption;
    QStringList table;
    // The order is part of the test: the name is asked for, the failure is told, and the table of
    // records still follows.
    DialogScript dialogs({
        [](QDialog* dialog) {
            typeName(dialog, QStringLiteral("Řehoř"));
            QTest::keyClick(dialog->findChild<QLineEdit*>(), Qt::Key_Return);
        },
        [&](QDialog* dialog) {
            auto* box = qobject_cast<QMessageBox*>(dialog);
            ASSERT_NE(box, nullptr);
            message = box->text();
            caption = box->windowTitle();
            box->button(QMessageBox::Ok)->click();
        },
        [&](QDialog* dialog) {
            table = fieldTexts(dialog);
            QTest::keyClick(dialog, Qt::Key_Return);
        },
    });
    QByteArray errors;
    {
        // The text is read while the capture is alive, and the block ends it before the checks
        // print anything.
        recordTest::StderrCapture capture;
        loseWithScoreOne(running);
        running.waitWhileBusy(20000);
        errors = capture.text();
    }
    // Cleared before the checks, so the settings path is free again even when one of them fails.
    QDir(settingsFile).removeRecursively();

    EXPECT_TRUE(dialogs.finished());
    EXPECT_EQ(caption, "Vindrel");
    EXPECT_EQ(message.toStdString(),
              QStringLiteral("Rekord se nepodařilo uložit do souboru\n%1\n\nNa místě souboru je složka.")
                  .arg(settingsFile)
                  .toStdString());
    EXPECT_TRUE(errors.contains(QStringLiteral("vindrel: the record could not be saved to %1: a directory stands "
                                               "where the file belongs\n")
                                    .arg(settingsFile)
                                    .toLocal8Bit()))
        << errors.toStdString();
    table.sort();  // the fields in any order: nothing was stored for either game
    // Two scores and two names, digits sorting before letters. The name just typed must not
    // appear, since it was not stored.
    EXPECT_EQ(table, (QStringList{"0", "0", "Anonym", "Anonym"}));
    EXPECT_FALSE(running.game().inGame());
    EXPECT_TRUE(running.frame()->commandAction(int(GameCommand::New1))->isEnabled());
}

}  // namespace
