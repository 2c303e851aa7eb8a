// The real program, except that its first game is moved to the player's last key of a repeated
// melody of 1019 tones and that key is typed: the capacity message opens as it would for a player
// who got there, which takes days of replays from outside.
#include "app/CGameApp.h"
#include "app/CMainFrame.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTimer>

#include <vector>

int main(int argc, char* argv[])
{
    QApplication::setAttribute(Qt::AA_DontUseNativeMenuBar);
    QApplication application(argc, argv);
    CGameApp game;
    game.InitInstance();

    Game& play = game.mainFrame()->game();
    bool started = false;
    QTimer step;
    QObject::connect(&step, &QTimer::timeout, [&] {
        if (play.heldUntilInvitation() || play.busy())
            return;
        if (!started) {
            play.newGame1();
            started = true;
            return;
        }
        step.stop();
        std::vector<Tone> melody;
        for (int i = 0; i < 1019; ++i)
            melody.push_back(play.tone(i));
        play.resumeGame(GameMode::Game1, melody, 1018);
        static constexpr char kKeys[] = {'r', 'f', 'g', 't'};
        const QString key{QChar(kKeys[play.tone(1018)])};
        QApplication::postEvent(game.mainFrame(), new QKeyEvent(QEvent::KeyPress, 0, Qt::NoModifier, key));
    });
    step.start(10);
    return QApplication::exec();
}
