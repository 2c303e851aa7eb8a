/*
 * Drives CDialog through small templates built here instead of the game's own dialogs. ProbeDialog
 * exchanges three members with its fields and counts calls to OnOK and OnCancel, so a test can
 * tell which handler ran and whether data was copied back. Modal tests do their work in the
 * callback given to runModal and must close the dialog there; what they need from the open dialog
 * is saved in locals and checked afterwards. The main window set through CDialog is shared by all
 * dialogs, so tests that set it have to clear it again.
 */
#include "platform/dialog/CDialog.h"
#include "platform/dialog/DialogControls.h"
#include "tests/dialogs/DialogTestSupport.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <cmath>

#include <climits>
#include <functional>

namespace {

using dialogTest::MessageBoxAnswerer;
using dialogTest::runModal;

constexpr int kNameId = 101;
constexpr int kFirstNumberId = 102;
constexpr int kSecondNumberId = 103;

constexpr ControlStyle kField{.tabStop = true, .border = true, .autoHScroll = true};
constexpr ControlStyle kButton{.tabStop = true};

// The order matters: it is the expected tab order, and controlAt takes these indices. The label
// has no id, so it is reached as controlAt(4). The two number fields line up under the name field:
// 49 + 38 = 87 = 7 + 80.
constexpr ControlTemplate kProbeControls[] = {
    {kNameId, ControlKind::EditField, "", {7, 7, 80, 14}, kField},
    {kFirstNumberId, ControlKind::EditField, "", {7, 25, 38, 14}, kField},
    {kSecondNumberId, ControlKind::EditField, "", {49, 25, 38, 14}, kField},
    {IDOK, ControlKind::DefaultPushButton, "OK", {100, 7, 50, 14}, kButton},
    {kNoControlId, ControlKind::LeftText, "tónů", {100, 28, 30, 8}, {.group = true}},
};
constexpr DialogTemplate kProbeTemplate{900, "Zkouška", 160, 50, kProbeControls};

// A dialog with one text and two integer fields that counts its handlers.
class ProbeDialog : public CDialog {
public:
    explicit ProbeDialog(QWidget* parent = nullptr) : CDialog(kProbeTemplate, parent) {}

    QLineEdit* field(int id) const { return qobject_cast<QLineEdit*>(GetDlgItem(id)); }
    QPushButton* okButton() const { return qobject_cast<QPushButton*>(GetDlgItem(IDOK)); }

    QString name = QStringLiteral("Anonym");
    // The starting values differ and one is negative, so swapped fields or a lost minus sign would
    // show.
    int firstNumber = -5;
    int secondNumber = 7;
    int okCalls = 0;
    int cancelCalls = 0;

protected:
    // The same calls serve both directions: they fill the fields on opening and read them back on
    // OK. The first number is exchanged before the second, which is also the order in which the
    // tests expect a rejected field to be reported.
    void DoDataExchange(DataExchange& exchange) override
    {
        exchange.exchangeText(kNameId, name);
        exchange.exchangeInteger(kFirstNumberId, firstNumber);
        exchange.exchangeInteger(kSecondNumberId, secondNumber);
    }
    // Counts before calling the base class, so an OK that is refused because of bad input is
    // counted too.
    void OnOK() override
    {
        ++okCalls;
        CDialog::OnOK();
    }
    void OnCancel() override
    {
        ++cancelCalls;
        CDialog::OnCancel();
    }
};

class CDialogTest : public testing::Test {
protected:
    void TearDown() override
    {
        // Runs even when a test stops early at a failed ASSERT. An owner window local to the test
        // is already destroyed by now, so the static pointer must not carry over into the next
        // test.
        CDialog::setMainWindow(nullptr);
        dialogTest::closeAllModalWindows();
    }
};

TEST_F(CDialogTest, OpensWithMembersInTheFieldsAndTheFirstFieldFocusedAndSelected)
{
    ProbeDialog dialog;
    QWidget* focusedAfterActivation = nullptr;
    runModal(dialog, [&] {
        EXPECT_EQ(dialog.field(kNameId)->text(), "Anonym");
        EXPECT_EQ(dialog.field(kFirstNumberId)->text(), "-5");
        EXPECT_EQ(dialog.field(kSecondNumberId)->text(), "7");
        EXPECT_EQ(dialog.focusWidget(), dialog.field(kNameId));
        EXPECT_EQ(dialog.field(kNameId)->selectedText(), "Anonym");
        // QApplication::focusWidget gives a widget only while a window of the application is
        // active, unlike dialog.focusWidget above. If activation never comes, the pointer stays
        // null and the check after the run fails.
        if (QTest::qWaitForWindowActive(&dialog))
            focusedAfterActivation = QApplication::focusWidget();
        dialog.reject();
    });
    EXPECT_EQ(focusedAfterActivation, dialog.field(kNameId));
}

TEST_F(CDialogTest, IsAFixedSizeDialogWithCaptionAndCloseBoxOnly)
{
    ProbeDialog dialog;
    ASSERT_TRUE(dialog.Create());
    EXPECT_EQ(dialog.windowTitle(), "Zkouška");
    // Equal minimum and maximum sizes are what keep the user from resizing the window.
    EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize());
    const Qt::WindowFlags flags = dialog.windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::WindowTitleHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowContextHelpButtonHint));
    EXPECT_EQ(dialog.windowModality(), Qt::ApplicationModal);
}

TEST_F(CDialogTest, TabOrderFollowsTheTemplate)
{
    ProbeDialog dialog;
    ASSERT_TRUE(dialog.Create());
    EXPECT_EQ(dialog.field(kNameId)->nextInFocusChain(), dialog.field(kFirstNumberId));
    EXPECT_EQ(dialog.field(kFirstNumberId)->nextInFocusChain(), dialog.field(kSecondNumberId));
    EXPECT_EQ(dialog.field(kSecondNumberId)->nextInFocusChain(), dialog.okButton());
    // The label is in the template but must not be a tab stop.
    EXPECT_EQ(dialog.controlAt(4)->focusPolicy(), Qt::NoFocus);
}

// The call counts are exact, so a way of closing that ran a handler twice, or ran both, would fail
// even with the right result.
struct ProbeCloseCase {
    const char* name;
    std::function<void(ProbeDialog&)> close;
    int expectedResult;
    int expectedOkCalls;
    int expectedCancelCalls;
};

// Closing is tried at several levels: keys and clicks on widgets, close() on the dialog widget,
// close() on its native window, and reject() on whatever Qt reports as the active modal widget.
// The last one also shows that the dialog is that widget.
const ProbeCloseCase kCloseCases[] = {
    {"Enter in a field", [](ProbeDialog& d) { QTest::keyClick(d.field(kNameId), Qt::Key_Return); }, IDOK, 1, 0},
    {"Enter on the keypad",
     [](ProbeDialog& d) { QTest::keyClick(d.field(kNameId), Qt::Key_Enter, Qt::KeypadModifier); }, IDOK, 1, 0},
    {"click on the default button", [](ProbeDialog& d) { QTest::mouseClick(d.okButton(), Qt::LeftButton); }, IDOK, 1,
     0},
    {"Space on the focused button",
     [](ProbeDialog& d) {
         // Takes the focus from the name field first, as a user would before pressing Space on the
         // button.
         d.okButton()->setFocus();
         QTest::keyClick(d.okButton(), Qt::Key_Space);
     },
     IDOK, 1, 0},
    {"Escape", [](ProbeDialog& d) { QTest::keyClick(d.field(kNameId), Qt::Key_Escape); }, IDCANCEL, 0, 1},
    {"close box", [](ProbeDialog& d) { d.close(); }, IDCANCEL, 0, 1},
    {"window system close", [](ProbeDialog& d) { d.windowHandle()->close(); }, IDCANCEL, 0, 1},
    {"reject on the active modal widget",
     [](ProbeDialog&) { qobject_cast<QDialog*>(QApplication::activeModalWidget())->reject(); }, IDCANCEL, 0, 1},
};

TEST_F(CDialogTest, EveryWayOfClosingReachesOnOkOrOnCancel)
{
    for (const ProbeCloseCase& c : kCloseCases) {
        SCOPED_TRACE(c.name);
        ProbeDialog dialog;
        const int result = runModal(dialog, [&] {
            // Edited before every close, so that copying back and leaving alone give different
            // names: OK ends with the new text, Cancel with "Anonym".
            dialog.field(kNameId)->setText(QStringLiteral("Nové jméno"));
            c.close(dialog);
        });
        EXPECT_EQ(result, c.expectedResult);
        EXPECT_EQ(dialog.okCalls, c.expectedOkCalls);
        EXPECT_EQ(dialog.cancelCalls, c.expectedCancelCalls);
        EXPECT_FALSE(dialog.isVisible());
        // OK reads the fields back; Cancel leaves the members alone.
        EXPECT_EQ(dialog.name, result == IDOK ? "Nové jméno" : "Anonym");
    }
}

struct IntegerFieldCase {
    const char* name;
    const char* firstText;
    const char* secondText;
    int rejectedFieldId;  // 0: both accepted, giving the two values
    // Left at zero by the rejected cases, which never compare them.
    int acceptedFirst = 0;
    int acceptedSecond = 0;
};

// The limits are tested from both sides: 2147483647 is the largest 32-bit value and is accepted
// with its plus sign, while 2147483648, one more, is refused. Blanks and a tab around a number are
// allowed, but an empty field is not a number.
const IntegerFieldCase kIntegerFieldCases[] = {
    {"numbers with blanks around them", " 12 ", "\t-3 ", 0, 12, -3},
    {"signs and the 32-bit limits", "+2147483647", "-2147483648", 0, INT_MAX, INT_MIN},
    {"letters", "abc", "1", kFirstNumberId},
    {"an empty field", "", "1", kFirstNumberId},
    {"out of 32-bit range", "2147483648", "1", kFirstNumberId},
    {"second field only", "1", "x1", kSecondNumberId},
    {"both fields, the first reported", "x", "y", kFirstNumberId},
};

TEST_F(CDialogTest, IntegerFieldsAcceptOnlyIntegersAndReportTheFirstRejectedField)
{
    for (const IntegerFieldCase& c : kIntegerFieldCases) {
        SCOPED_TRACE(c.name);
        ProbeDialog dialog;
        // Has to exist before Return is sent, since the message box appears while that key is
        // being handled.
        MessageBoxAnswerer answerer;
        bool stayedOpen = false;
        QWidget* focusAfterMessage = nullptr;
        QString selectionAfterMessage;
        const int result = runModal(dialog, [&] {
            dialog.field(kFirstNumberId)->setText(QString::fromUtf8(c.firstText));
            dialog.field(kSecondNumberId)->setText(QString::fromUtf8(c.secondText));
            QTest::keyClick(dialog.field(kNameId), Qt::Key_Return);
            // The state is recorded here, after the message has been answered and before Escape
            // closes the dialog and makes it unobservable.
            stayedOpen = dialog.isVisible();
            focusAfterMessage = dialog.focusWidget();
            if (QLineEdit* focusedField = qobject_cast<QLineEdit*>(focusAfterMessage))
                selectionAfterMessage = focusedField->selectedText();
            // A rejected OK leaves the dialog running, so it needs another way out or the modal
            // run would not end. An accepted one is already closed and gets no further key.
            if (stayedOpen)
                QTest::keyClick(dialog.focusWidget(), Qt::Key_Escape);
        });

        if (c.rejectedFieldId == 0) {
            EXPECT_EQ(answerer.count(), 0);
            EXPECT_EQ(result, IDOK);
            EXPECT_EQ(dialog.firstNumber, c.acceptedFirst);
            EXPECT_EQ(dialog.secondNumber, c.acceptedSecond);
            continue;
        }
        EXPECT_EQ(answerer.count(), 1);
        EXPECT_EQ(answerer.caption(), QStringLiteral("Vindrel"));
        EXPECT_EQ(answerer.text(), QStringLiteral("Please enter an integer."));
        EXPECT_EQ(answerer.icon(), QMessageBox::Warning);
        EXPECT_EQ(answerer.buttons(), QMessageBox::Ok);
        EXPECT_TRUE(stayedOpen);
        EXPECT_EQ(focusAfterMessage, dialog.field(c.rejectedFieldId));
        // The whole content is selected, so typing replaces it. For the empty field both sides are
        // empty strings.
        EXPECT_EQ(selectionAfterMessage, dialog.field(c.rejectedFieldId)->text());
        EXPECT_EQ(result, IDCANCEL);  // Escape still closes it
    }
}

TEST_F(CDialogTest, DoModalGivesMinusOneWhenTheDialogCannotBeCreated)
{
    // The button's width is 0, which makes creating the dialog fail.
    static constexpr ControlTemplate kBrokenControls[] = {
        {IDOK, ControlKind::DefaultPushButton, "OK", {0, 0, 0, 14}, kButton}};
    static constexpr DialogTemplate kBroken{901, "Rozbitý", 100, 50, kBrokenControls};
    CDialog broken(kBroken);
    EXPECT_EQ(broken.DoModal(), -1);
    EXPECT_FALSE(broken.isVisible());

    ProbeDialog dialog;
    int nestedResult = 0;
    runModal(dialog, [&] {
        // The other way to fail: the dialog is already running modally. The inner call must return
        // -1 at once and leave the outer run going until reject ends it.
        nestedResult = dialog.DoModal();
        dialog.reject();
    });
    EXPECT_EQ(nestedResult, -1);
}

struct PlacementCase {
    const char* name;
    QRect ownerGeometry;
    bool ownerAsMainWindow;  // no parent given
};

TEST_F(CDialogTest, OpensCentredOverItsOwnerInsideTheWorkArea)
{
    const QRect workArea = QGuiApplication::primaryScreen()->availableGeometry();
    // The last owner starts 100 pixels left of and 60 above the work area's corner but is 400x300,
    // so its centre lies about 100 pixels past the right edge and 90 below the bottom. A dialog
    // centred there has to be moved back inside.
    const PlacementCase cases[] = {
        {"owner given as parent", QRect(workArea.topLeft() + QPoint(100, 120), QSize(420, 300)), false},
        {"main window as owner", QRect(workArea.topLeft() + QPoint(60, 40), QSize(512, 512)), true},
        {"owner at the bottom-right corner", QRect(workArea.bottomRight() - QPoint(100, 60), QSize(400, 300)), false},
    };
    for (const PlacementCase& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget owner;
        owner.setGeometry(c.ownerGeometry);
        owner.show();
        if (c.ownerAsMainWindow)
            CDialog::setMainWindow(&owner);
        // Declared after the owner and therefore destroyed before it. With the owner as parent,
        // the reverse order would make Qt delete an object that lives on the stack.
        ProbeDialog dialog(c.ownerAsMainWindow ? nullptr : &owner);
        ASSERT_TRUE(dialog.Create());
        EXPECT_EQ(dialog.owner(), &owner);

        const QRect placed = dialog.frameGeometry();
        EXPECT_TRUE(workArea.contains(placed)) << placed.x() << "," << placed.y();
        // An owner that sticks out of the work area is left out, because staying inside takes
        // precedence over being centred on it.
        if (workArea.contains(owner.frameGeometry())) {
            // Allows one pixel in total over both axes, as centres of odd and even sizes round
            // differently.
            EXPECT_LE((placed.center() - owner.frameGeometry().center()).manhattanLength(), 1);
        }
        // The owner is destroyed at the end of this pass, so the pointer to it must go first.
        CDialog::setMainWindow(nullptr);
    }
}

TEST_F(CDialogTest, WithoutAVisibleOwnerOpensInTheMiddleOfTheWorkArea)
{
    // No parent is given and no main window is set, so there is no owner to centre on.
    ProbeDialog dialog;
    ASSERT_TRUE(dialog.Create());
    const QRect workArea = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_LE((dialog.frameGeometry().center() - workArea.center()).manhattanLength(), 1);
}

// Counts the input that reaches it.
class InputCounter : public QWidget {
public:
    int keys = 0;
    int clicks = 0;

protected:
    void keyPressEvent(QKeyEvent*) override { ++keys; }
    void mousePressEvent(QMouseEvent*) override { ++clicks; }
};

TEST_F(CDialogTest, TheOwnerTakesNoInputWhileTheDialogIsOpen)
{
    InputCounter owner;
    owner.setGeometry(50, 50, 300, 300);
    owner.setFocusPolicy(Qt::StrongFocus);
    owner.show();
    // The input below goes to the native window handle, so the owner has to be on screen first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
    CDialog::setMainWindow(&owner);

    ProbeDialog dialog;
    bool ownerBlocked = false;
    runModal(dialog, [&] {
        ownerBlocked = QApplication::activeModalWidget() == &dialog;
        // Through the window system, the way a player's key and click come.
        QTest::keyClick(owner.windowHandle(), Qt::Key_A);
        QTest::mouseClick(owner.windowHandle(), Qt::LeftButton, {}, QPoint(10, 10));
        dialog.reject();
    });
    EXPECT_TRUE(ownerBlocked);
    EXPECT_EQ(owner.keys, 0);
    EXPECT_EQ(owner.clicks, 0);

    // The same input reaches the owner once the dialog is closed.
    owner.activateWindow();
    QTest::keyClick(owner.windowHandle(), Qt::Key_A);
    QTest::mouseClick(owner.windowHandle(), Qt::LeftButton, {}, QPoint(10, 10));
    // Shows that the zeros above came from the open dialog and not from input that could never
    // arrive.
    EXPECT_EQ(owner.keys, 1);
    EXPECT_EQ(owner.clicks, 1);
}

TEST_F(CDialogTest, WidensTheUnitAcrossUntilATooNarrowTextFits)
{
    // The text is far wider than its 40 units at the font's normal width, so the dialog can fit it
    // just by making each unit wider.
    static constexpr ControlTemplate kNarrowControls[] = {
        {kNoControlId, ControlKind::LeftText, "Gratuluji, dosáhli jste nového maxima!", {4, 4, 40, 8}, {}},
    };
    static constexpr DialogTemplate kNarrow{902, "Úzký", 60, 20, kNarrowControls};
    CDialog dialog(kNarrow);
    ASSERT_TRUE(dialog.Create());
    const QWidget& text = *dialog.controlAt(0);
    // The font's own units: the average width of the 52 letters, and its height.
    const QFontMetrics metrics(dialog.font());
    // Rounded to whole pixels: if the 52 letters take 380 pixels, 380 / 52 = 7.3 gives 7.
    const double fontWidth = std::round(
        metrics.horizontalAdvance(QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ")) / 52.0);
    EXPECT_GT(dialog.baseUnits().width, fontWidth);
    // Measured with the label's own font, which is the one its text is drawn in.
    EXPECT_GE(text.width(), text.fontMetrics().horizontalAdvance(QString::fromUtf8(kNarrowControls[0].text)));
    // Only the width may grow; the height stays that of the font.
    EXPECT_EQ(dialog.baseUnits().height, metrics.height());
}

}  // namespace
