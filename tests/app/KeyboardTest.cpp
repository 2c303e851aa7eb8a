/*
 * Sends single key events to the window to tell the keys that start a game from those that must
 * not. What decides is the typed text together with the modifiers, so the cases name both, and a
 * rejected key must leave the game idle with no melody. Keys meant for the menu must open it
 * without starting a game.
 */
#include "AppTestSupport.h"

#include <QMenu>
#include <QMenuBar>

namespace {

// Key and text are kept apart because Caps Lock changes only the text: Qt::Key_C arrives with "C"
// and no modifier.
struct TypedKey {
    const char* name;
    Qt::Key key;
    const char* text;
    Qt::KeyboardModifiers modifiers;
};

void send(CMainFrame* frame, const TypedKey& typed)
{
    // The text is passed explicitly rather than derived from the key, so that odd pairs of the two
    // can be sent.
    QTest::sendKeyEvent(QTest::Click, frame, typed.key, QString::fromLatin1(typed.text), typed.modifiers);
    QApplication::processEvents();
}

TEST(Keyboard, OnlyThePlainLowerCaseLettersStartAGame)
{
    RunningGame running;
    running.waitWhileBusy();
    const TypedKey ignored[] = {
        {"Alt+r", Qt::Key_R, "r", Qt::AltModifier},
        {"Alt+q", Qt::Key_Q, "q", Qt::AltModifier},
        {"Ctrl+c", Qt::Key_C, "c", Qt::ControlModifier},
        {"Ctrl+f", Qt::Key_F, "f", Qt::ControlModifier},
        {"Meta+q", Qt::Key_Q, "q", Qt::MetaModifier},
        {"Ctrl+Alt+r", Qt::Key_R, "r", Qt::ControlModifier | Qt::AltModifier},
        {"Shift+r gives R", Qt::Key_R, "R", Qt::ShiftModifier},
        {"Shift+q gives Q", Qt::Key_Q, "Q", Qt::ShiftModifier},
        {"Caps Lock: C", Qt::Key_C, "C", Qt::NoModifier},
        {"Caps Lock: F", Qt::Key_F, "F", Qt::NoModifier},
        {"a", Qt::Key_A, "a", Qt::NoModifier},
    };
    // One window serves the whole list, so the game must still be idle when the plain r is sent at
    // the end.
    for (const TypedKey& typed : ignored) {
        SCOPED_TRACE(typed.name);
        send(running.frame(), typed);
        EXPECT_FALSE(running.game().busy());
        EXPECT_FALSE(running.game().inGame());
        EXPECT_EQ(running.game().length(), 0);
    }

    // The same letter without a modifier is New 1.
    send(running.frame(), {"r", Qt::Key_R, "r", Qt::NoModifier});
    EXPECT_TRUE(running.game().inGame());
    EXPECT_EQ(running.game().mode(), GameMode::Game1);
}

TEST(Keyboard, TheMenuKeysOpenTheGameMenuAndStartNothing)
{
    const struct {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    } cases[] = {
        {"F10", Qt::Key_F10, Qt::NoModifier},
        {"Alt with the mnemonic", Qt::Key_H, Qt::AltModifier},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh window, so a menu left open or a game started by one cannot
        // affect the next.
        RunningGame running;
        running.waitWhileBusy();
        QMenu* gameMenu = running.frame()->menuBar()->actions().constFirst()->menu();
        QTest::keyClick(running.frame(), c.key, c.modifiers);
        EXPECT_TRUE(waitUntil([&] { return gameMenu->isVisible(); }));
        gameMenu->close();
        EXPECT_FALSE(running.game().inGame());
        EXPECT_EQ(running.game().length(), 0);
    }
}

}  // namespace
