/*
 * Opens the about dialog in two ways: through runModal, whose callback acts on the dialog while it
 * is open, or with Create alone when just its contents matter. Controls are reached by id through
 * GetDlgItem or by template index through controlAt, so reordering the template changes what these
 * tests see. Results are compared after the modal run has ended, while the dialog object still
 * exists.
 */
#include "app/CAboutDlg.h"
#include "resources/DialogTemplates.h"
#include "tests/dialogs/DialogTestSupport.h"

#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>

namespace {

using dialogTest::runModal;

QPushButton* okButton(const CDialog& dialog)
{
    return qobject_cast<QPushButton*>(dialog.GetDlgItem(IDOK));
}

// The static texts, in template order.
QStringList staticTexts(const CDialog& dialog)
{
    QStringList texts;
    // Goes by template index rather than by child widget, which keeps the texts in the order the
    // expected list is written in.
    for (std::size_t i = 0; i < dialog.dialogTemplate().controls.size(); ++i) {
        // A label without text, such as one that shows a picture, fails this test and the group
        // box cast below, so it adds nothing.
        if (const auto* label = qobject_cast<const QLabel*>(dialog.controlAt(i)); label && !label->text().isEmpty())
            texts << label->text();
        else if (const auto* box = qobject_cast<const QGroupBox*>(dialog.controlAt(i)))
            texts << box->title();
    }
    return texts;
}

TEST(AboutDlg, OpensWithItsCaptionAndTheOkButtonFocused)
{
    CAboutDlg dialog;
    QWidget* focused = nullptr;
    const int result = runModal(dialog, [&] {
        // Noted before the key is sent, because Return closes the dialog.
        focused = dialog.focusWidget();
        QTest::keyClick(dialog.focusWidget(), Qt::Key_Return);
    });
    EXPECT_EQ(dialog.windowTitle(), "O Hře Vindrel");
    EXPECT_EQ(focused, okButton(dialog));
    EXPECT_TRUE(okButton(dialog)->isDefault());
    EXPECT_EQ(result, IDOK);
}

TEST(AboutDlg, ShowsTheMakerTheHelpWithTheGamesKeysAndTheContacts)
{
    CAboutDlg dialog;
    ASSERT_TRUE(dialog.Create());
    const QStringList expected = {
        "Vindrel 1.0 © Quarnsoft",
        "Autoři",
        "Program",
        "Grafika a zvuk",
        "Testování",
        "Nápověda",
        "Smysl hry spočívá v opakování melodi po počítači.",
        "Při hře 2 si sami doplňujete poslední tón melodie.",
        "Ovládá se pomocí kláves : R,T,F,G, a  Q,C,M,P",
        "Může hrát více lidí na 1 počítači - každý má své tlačítko.",
        "E-Mail - info@quarnsoft.example",
        "Kontakt",
        "WWW - www.quarnsoft.example",
    };
    EXPECT_EQ(staticTexts(dialog), expected);
}

TEST(AboutDlg, ShowsTheProgramIconAtItsOwnSize)
{
    CAboutDlg dialog;
    ASSERT_TRUE(dialog.Create());
    // The icon is the second control of the template; moving it there means changing this index.
    const auto* icon = qobject_cast<const QLabel*>(dialog.controlAt(1));
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->size(), QSize(32, 32));
    if (!QFile::exists(QString::fromLatin1(kAboutIconResource)))
        GTEST_SKIP() << "the icon resource is not linked into this test";
    // Compares in device-independent pixels: a 64x64 pixmap with a device pixel ratio of 2 still
    // counts as 32x32.
    EXPECT_EQ(icon->pixmap().deviceIndependentSize().toSize(), QSize(32, 32));
}

struct CloseCase {
    const char* name;
    std::function<void(CAboutDlg&)> close;
    int expectedResult;
};

TEST(AboutDlg, EnterSpaceClickEscapeAndTheCloseBoxEachCloseIt)
{
    // Enter and Escape go to whichever widget has the focus, Space and the click straight to the
    // button, and the close box through the native window.
    const CloseCase cases[] = {
        {"Enter", [](CAboutDlg& d) { QTest::keyClick(d.focusWidget(), Qt::Key_Return); }, IDOK},
        {"Space on OK", [](CAboutDlg& d) { QTest::keyClick(okButton(d), Qt::Key_Space); }, IDOK},
        {"click on OK", [](CAboutDlg& d) { QTest::mouseClick(okButton(d), Qt::LeftButton); }, IDOK},
        {"Escape", [](CAboutDlg& d) { QTest::keyClick(d.focusWidget(), Qt::Key_Escape); }, IDCANCEL},
        {"close box", [](CAboutDlg& d) { d.windowHandle()->close(); }, IDCANCEL},
    };
    for (const CloseCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh dialog for each case, so no case starts from one that has already been closed.
        CAboutDlg dialog;
        EXPECT_EQ(runModal(dialog, [&] { c.close(dialog); }), c.expectedResult);
        EXPECT_FALSE(dialog.isVisible());
    }
}

}  // namespace
