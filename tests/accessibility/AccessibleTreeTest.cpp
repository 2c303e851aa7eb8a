// The accessible tree as a screen reader gets it, read in the process through Qt's own
// interfaces: the same ones Qt's bridges hand to AT-SPI on Linux and to UI Automation on Windows.
#include "tests/app/AppTestSupport.h"

#include "records/CBestResultsDlg.h"
#include "records/CNewRecordDlg.h"
#include "resources/DialogTemplates.h"

#include <QAccessible>
#include <QLineEdit>

#include <algorithm>

#include <string>
#include <vector>

namespace {

QString nameOf(QObject* object)
{
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(object);
    return iface ? iface->text(QAccessible::Name) : QString();
}

TEST(AccessibleTree, TheBoardTellsItsPadsAndTheirKeys)
{
    RunningGame running;
    QAccessibleInterface* board = QAccessible::queryAccessibleInterface(running.frame()->board());
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->text(QAccessible::Name), QStringLiteral("Hrací deska"));
    const QString description = board->text(QAccessible::Description);
    for (const char* told : {"Žlutá vlevo nahoře R Q", "modrá vlevo dole F C", "oranžová vpravo dole G M",
                             "červená vpravo nahoře T P", "R Nová 1", "F Nová 2", "G Poslední", "T Znovu"}) {
        SCOPED_TRACE(told);
        EXPECT_TRUE(description.contains(QString::fromUtf8(told))) << description.toStdString();
    }

    struct PadRow {
        const char* name;
        QPoint lamp;
    };
    const PadRow pads[] = {
        {"Žlutá vlevo nahoře, R Q", {184, 180}},
        {"Modrá vlevo dole, F C", {185, 304}},
        {"Oranžová vpravo dole, G M", {309, 303}},
        {"Červená vpravo nahoře, T P", {308, 179}},
    };
    ASSERT_GE(board->childCount(), 4);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(pads[i].name);
        QAccessibleInterface* pad = board->child(i);
        ASSERT_NE(pad, nullptr);
        EXPECT_EQ(pad->text(QAccessible::Name), QString::fromUtf8(pads[i].name));
        EXPECT_EQ(pad->role(), QAccessible::Button);
        EXPECT_EQ(pad->parent(), board);
        EXPECT_EQ(board->indexOfChild(pad), i);
        const QPoint lampOnScreen = running.frame()->board()->mapToGlobal(pads[i].lamp);
        EXPECT_TRUE(pad->rect().contains(lampOnScreen));
    }
}

TEST(AccessibleTree, TheBoardHasTheFocusOnceTheWindowIsActivated)
{
    RunningGame running;
    EXPECT_TRUE(waitUntil([&] { return QApplication::focusWidget() == running.frame()->board(); }))
        << "waited for the board to have the focus";
    // Keys still reach the game through the focused board.
    running.waitWhileBusy();
    running.type('r');
    EXPECT_TRUE(running.game().inGame());
}

TEST(AccessibleTree, EveryFieldOfTheRecordDialogsIsNamedByItsTexts)
{
    RecordStore store;
    CBestResultsDlg best(store);
    CNewRecordDlg record(store, GameMode::Game1);
    struct FieldRow {
        CDialog* dialog;
        int id;
        const char* name;
        int labelledBy;
    };
    // A score field is named by both texts of its row; a screen reader would read a label alone.
    const FieldRow rows[] = {
        {&best, kBestHolderName1Id, "Hra 1", 1},
        {&best, kBestTones1Id, "Hra 1 tónů", 0},
        {&best, kBestHolderName2Id, "Hra 2", 1},
        {&best, kBestTones2Id, "Hra 2 tónů", 0},
        {&record, kNewHolderNameId, "Gratuluji, dosáhli jste nového maxima!", 1},
    };
    for (CDialog* dialog : {static_cast<CDialog*>(&best), static_cast<CDialog*>(&record)})
        ASSERT_TRUE(dialog->Create());
    for (const FieldRow& row : rows) {
        SCOPED_TRACE(row.name);
        QWidget* field = row.dialog->GetDlgItem(row.id);
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(nameOf(field), QString::fromUtf8(row.name));
        // A reader also finds which text labels it.
        const auto labels = QAccessible::queryAccessibleInterface(field)->relations(QAccessible::Label);
        EXPECT_EQ(labels.size(), row.labelledBy);
    }
    // Nothing in either dialog is left unnamed.
    for (CDialog* dialog : {static_cast<CDialog*>(&best), static_cast<CDialog*>(&record)}) {
        for (QLineEdit* field : dialog->findChildren<QLineEdit*>())
            EXPECT_FALSE(nameOf(field).isEmpty()) << dialog->windowTitle().toStdString();
    }
}

// The gate that keeps the reader silent over the tones needs a reader's bridge: it is tested on
// the real accessibility bus, with the real reader (ScreenReaderTest).
TEST(AccessibleTree, TheEndOfEveryGameIsToldAfterItsVerdict)
{
    struct GameRow {
        const char* name;
        bool toARecord;
        const char* told;
    };
    const GameRow rows[] = {
        {"a game lost at once", false, "Konec hry 1, 0 tónů"},
        {"a game played to a record", true, "Konec hry 1, 1 tón, nový rekord"},
    };
    for (const GameRow& row : rows) {
        SCOPED_TRACE(row.name);
        RunningGame running;
        running.waitWhileBusy();
        LampLog lamps(running.frame()->board());
        DialogScript dialogs({[](QDialog* d) { d->accept(); }, [](QDialog* d) { d->accept(); }});
        if (row.toARecord) {
            loseWithScoreOne(running);
        } else {
            startGame1(running);
            running.waitWhileBusy();
            running.type(wrongKeyOf(running.game().tone(0)));
        }
        ASSERT_TRUE(waitUntil([&] { return !running.frame()->lastAnnouncement().isEmpty(); }, 30000))
            << "waited for the end of the game to be told";
        // Told once the verdict has ended: its eight flashes of lamp 0 are the last lamp changes.
        const std::vector<int> shown = lamps.tones();
        ASSERT_GE(shown.size(), 16u);
        const std::vector<int> verdict(shown.end() - 16, shown.end());
        EXPECT_EQ(verdict, (std::vector<int>{0, -1, 0, -1, 0, -1, 0, -1, 0, -1, 0, -1, 0, -1, 0, -1}));
        EXPECT_EQ(running.frame()->lastAnnouncement(), QString::fromUtf8(row.told));
        EXPECT_EQ(dialogs.finished(), row.toARecord);
        running.waitWhileBusy();
    }
}

}  // namespace
