/*
 * Drives the best results table and the new record dialog with simulated keys and clicks, then
 * checks what they show, return and leave in the settings file. The fixture gives each test a
 * temporary directory and one store on a file in it, and the dialogs are built on that store. A
 * step acting on a running dialog is a callable handed to runModal; it copies what it sees into
 * locals, which are checked once the dialog has ended. Tests that need just the table's contents
 * call Create() and read the fields.
 */
#include "records/CBestResultsDlg.h"
#include "records/CNewRecordDlg.h"
#include "records/RecordStore.h"
#include "tests/dialogs/DialogTestSupport.h"
#include "tests/records/RecordTestSupport.h"

#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>

namespace {

using dialogTest::MessageBoxAnswerer;
using dialogTest::runModal;
using dialogTest::typeText;
using recordTest::storeByHand;

// The edit fields by their control ids: in the best results 1000 and 1001 hold
// Game 1's holder and tones, 1002 and 1003 Game 2's; the new record's name is 1002.
constexpr int kHolder1Field = 1000;
constexpr int kTones1Field = 1001;
constexpr int kHolder2Field = 1002;
constexpr int kTones2Field = 1003;
constexpr int kNewHolderField = 1002;

// Null if the control is no line edit. Callers use the pointer unchecked, so the id must fit the
// dialog: 1002 is an edit field in both, but a different one in each.
QLineEdit* field(const CDialog& dialog, int id)
{
    return qobject_cast<QLineEdit*>(dialog.GetDlgItem(id));
}

QStringList bestResultsFields(const CDialog& dialog)
{
    return {field(dialog, kHolder1Field)->text(), field(dialog, kTones1Field)->text(),
            field(dialog, kHolder2Field)->text(), field(dialog, kTones2Field)->text()};
}

class RecordDialogsTest : public testing::Test {
protected:
    // Also runs after a test that stopped at an ASSERT, so a modal window left open does not reach
    // the next test.
    void TearDown() override { dialogTest::closeAllModalWindows(); }

    QString settingsPath() const { return directory_.filePath(QStringLiteral("Vindrel.conf")); }

    // Empty for a missing file as well as an empty one; tests that must know the file was never
    // created ask QFile::exists instead.
    QByteArray settingsContent() const
    {
        QFile file(settingsPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Declared before store_, whose initializer calls settingsPath() and so needs the directory;
    // on destruction the store goes first.
    QTemporaryDir directory_;
    RecordStore store_{settingsPath()};
};

// Return goes to whichever widget has the focus. Showing and accepting the table must not create
// the settings file, so the defaults are not written back.
TEST_F(RecordDialogsTest, BestResultsOfSomeoneWhoNeverPlayedWithZpetFocused)
{
    CBestResultsDlg dialog(store_);
    QStringList shown;
    QWidget* focused = nullptr;
    const int result = runModal(dialog, [&] {
        shown = bestResultsFields(dialog);
        focused = dialog.focusWidget();
        QTest::keyClick(focused, Qt::Key_Return);
    });
    EXPECT_EQ(dialog.windowTitle(), "Nejlepší výsledky");
    EXPECT_EQ(shown, (QStringList{"Anonym", "0", "Anonym", "0"}));
    EXPECT_EQ(focused, dialog.GetDlgItem(IDOK));
    EXPECT_EQ(result, IDOK);
    EXPECT_FALSE(QFile::exists(settingsPath()));
}

TEST_F(RecordDialogsTest, BestResultsShowWhatWasStoredWhenTheDialogWasBuilt)
{
    ASSERT_EQ(store_.writeRecord(GameMode::Game1, QStringLiteral("Žofie"), 12).outcome(), RecordWriteOutcome::Written);
    // Shown as stored, though no game stores them.
    ASSERT_TRUE(storeByHand(settingsPath(), QStringLiteral("tonu 2"), -1));
    // A stored empty name is shown empty; Anonym stands in for one that is not there.
    ASSERT_TRUE(storeByHand(settingsPath(), QStringLiteral("jmeno 2"), QString()));
    CBestResultsDlg dialog(store_);
    // Too late for this dialog.
    ASSERT_EQ(store_.writeRecord(GameMode::Game1, QStringLiteral("Pozdě"), 13).outcome(), RecordWriteOutcome::Written);

    // Create() comes after the second write, yet 12 is expected and not 13: the values are taken
    // in the constructor.
    ASSERT_TRUE(dialog.Create());
    EXPECT_EQ(bestResultsFields(dialog), (QStringList{"Žofie", "12", "", "-1"}));
}

TEST_F(RecordDialogsTest, EditsInTheBestResultsAreThrownAway)
{
    ASSERT_EQ(store_.writeRecord(GameMode::Game1, QStringLiteral("Pepa"), 5).outcome(), RecordWriteOutcome::Written);
    const QByteArray before = settingsContent();

    CBestResultsDlg dialog(store_);
    const int result = runModal(dialog, [&] {
        field(dialog, kHolder1Field)->setText(QStringLiteral("Podvodník"));
        // Blanks around a number pass the check that stops letters, so the dialog still closes
        // with IDOK.
        field(dialog, kTones1Field)->setText(QStringLiteral(" 999 "));
        QTest::mouseClick(qobject_cast<QPushButton*>(dialog.GetDlgItem(IDOK)), Qt::LeftButton);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(settingsContent(), before);
}

TEST_F(RecordDialogsTest, LettersInAToneFieldKeepTheBestResultsOpenUntilEscape)
{
    CBestResultsDlg dialog(store_);
    // Has to exist before the modal run, since Return brings up a message box while the step is
    // still executing.
    MessageBoxAnswerer answerer;
    bool stayedOpen = false;
    QString selected;
    const int result = runModal(dialog, [&] {
        field(dialog, kTones2Field)->setText(QStringLiteral("hodně"));
        // setText leaves the focus where it was, so finding it on the tone field afterwards shows
        // that the refused entry pulled it there.
        QTest::keyClick(dialog.focusWidget(), Qt::Key_Return);
        stayedOpen = dialog.isVisible();
        if (dialog.focusWidget() == field(dialog, kTones2Field))
            selected = field(dialog, kTones2Field)->selectedText();
        QTest::keyClick(dialog.focusWidget(), Qt::Key_Escape);
    });
    EXPECT_EQ(answerer.count(), 1);
    EXPECT_EQ(answerer.text(), QStringLiteral("Please enter an integer."));
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(selected, "hodně");
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_FALSE(QFile::exists(settingsPath()));
}

TEST_F(RecordDialogsTest, NewRecordProposesTheHolderOfThatGamesRecordSelected)
{
    ASSERT_EQ(store_.writeRecord(GameMode::Game1, QStringLiteral("První"), 1).outcome(), RecordWriteOutcome::Written);
    ASSERT_EQ(store_.writeRecord(GameMode::Game2, QStringLiteral("Druhá"), 1).outcome(), RecordWriteOutcome::Written);
    for (GameMode mode : {GameMode::Game1, GameMode::Game2}) {
        SCOPED_TRACE(mode == GameMode::Game1 ? "Game1" : "Game2");
        CNewRecordDlg dialog(store_, mode);
        QWidget* focused = nullptr;
        QString selected;
        runModal(dialog, [&] {
            focused = dialog.focusWidget();
            selected = field(dialog, kNewHolderField)->selectedText();
            dialog.reject();
        });
        EXPECT_EQ(dialog.windowTitle(), "Rekord!");
        EXPECT_EQ(focused, field(dialog, kNewHolderField));
        EXPECT_EQ(selected, mode == GameMode::Game1 ? "První" : "Druhá");
    }
}

struct NewRecordCloseCase {
    const char* name;
    const char* typed;  // nullptr: the proposal is left as it is
    std::function<void(CNewRecordDlg&)> close;
    const char* expectedName;
};

// Unlike the best results, which give IDCANCEL on Escape, this dialog ends with IDOK in each case,
// and name() stays readable after it has closed.
TEST_F(RecordDialogsTest, NewRecordEndsWithTheFieldsNameHoweverItIsClosedAndStoresNothing)
{
    const auto enter = [](CNewRecordDlg& d) { QTest::keyClick(d.focusWidget(), Qt::Key_Return); };
    const NewRecordCloseCase cases[] = {
        {"typed name and Enter", "Jana Nováková", enter, "Jana Nováková"},
        {"typed name and OK clicked", "Jan",
         [](CNewRecordDlg& d) { QTest::mouseClick(qobject_cast<QPushButton*>(d.GetDlgItem(IDOK)), Qt::LeftButton); },
         "Jan"},
        {"emptied field and Enter", "", enter, ""},
        {"Escape without typing", nullptr, [](CNewRecordDlg& d) { QTest::keyClick(d.focusWidget(), Qt::Key_Escape); },
         "Pepa"},
        {"typed name and the close box", "Zavřeno", [](CNewRecordDlg& d) { d.windowHandle()->close(); }, "Zavřeno"},
        {"closed at program exit", "Konec",
         [](CNewRecordDlg&) { qobject_cast<QDialog*>(QApplication::activeModalWidget())->reject(); }, "Konec"},
    };
    // Game2's holder is the proposal, which the Escape case must return; Game1's is there to show
    // up if the wrong game were read.
    ASSERT_EQ(store_.writeRecord(GameMode::Game2, QStringLiteral("Pepa"), 1).outcome(), RecordWriteOutcome::Written);
    ASSERT_EQ(store_.writeRecord(GameMode::Game1, QStringLiteral("Nezměněn"), 1).outcome(),
              RecordWriteOutcome::Written);
    const QByteArray before = settingsContent();
    for (const NewRecordCloseCase& c : cases) {
        SCOPED_TRACE(c.name);
        CNewRecordDlg dialog(store_, GameMode::Game2);
        const int result = runModal(dialog, [&] {
            if (c.typed != nullptr) {
                // Removes the selected proposal. Without it the case that types "" would type
                // nothing and leave "Pepa" in the field.
                QTest::keyClick(dialog.focusWidget(), Qt::Key_Backspace);
                typeText(dialog.focusWidget(), QString::fromUtf8(c.typed));
            }
            c.close(dialog);
        });
        EXPECT_EQ(result, IDOK);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.name(), QString::fromUtf8(c.expectedName));
        // The caller stores the name together with the result.
        EXPECT_EQ(settingsContent(), before);
    }
}

// The new-record dialog, the record written after it, then the table.
TEST_F(RecordDialogsTest, BestResultsAfterANewRecordShowTheNewResultAndName)
{
    ASSERT_EQ(store_.writeRecord(GameMode::Game1, QStringLiteral("Starý"), 4).outcome(), RecordWriteOutcome::Written);
    CNewRecordDlg dialog(store_, GameMode::Game2);
    runModal(dialog, [&] {
        // No Backspace here: the proposal is selected, so the first letter replaces it.
        typeText(dialog.focusWidget(), QStringLiteral("Nový"));
        QTest::keyClick(dialog.focusWidget(), Qt::Key_Return);
    });
    EXPECT_EQ(store_.writeRecord(GameMode::Game2, dialog.name(), 17).outcome(), RecordWriteOutcome::Written);

    // Built after the write, since the table takes its values when it is constructed.
    CBestResultsDlg table(store_);
    ASSERT_TRUE(table.Create());
    EXPECT_EQ(bestResultsFields(table), (QStringList{"Starý", "4", "Nový", "17"}));
}

}  // namespace
