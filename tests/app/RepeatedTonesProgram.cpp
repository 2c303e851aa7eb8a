// The real program, except that once its invitation is over it plays a melody full of repeated
// tones from a worker, as a replay does, writes "playing" and "played" around it and quits. With
// "--hold-at-darkenings" its user-interface thread is held up 30 ms from just before the end of
// every third tone, so the darkening and the next lighting reach it late.
#include "RepeatedTones.h"
#include "app/CGameApp.h"
#include "app/CMainFrame.h"
#include "board/BoardView.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>
#include <cstring>
#include <thread>

int main(int argc, char* argv[])
{
    QApplication::setAttribute(Qt::AA_DontUseNativeMenuBar);
    QApplication application(argc, argv);
    const bool holdAtDarkenings = argc > 1 && std::strcmp(argv[1], "--hold-at-darkenings") == 0;
    CGameApp game;
    game.InitInstance();
    CMainFrame* frame = game.mainFrame();
    Game& play = frame->game();

    HoldsAtDarkenings holds(frame->board(), holdAtDarkenings);
    std::jthread worker;
    QTimer step;
    QObject::connect(&step, &QTimer::timeout, [&] {
        if (play.heldUntilInvitation() || play.busy() || frame->board()->litLamp())
            return;
        step.stop();
        std::puts("playing");
        std::fflush(stdout);
        holds.start();
        worker = std::jthread([frame](std::stop_token stop) {
            for (const Tone tone : kRepeatedTones)
                frame->flashTone(tone, stop);
            QMetaObject::invokeMethod(frame, [] {
                // The last darkening is on the screen for a moment before the window goes.
                QTimer::singleShot(300, [] {
                    std::puts("played");
                    std::fflush(stdout);
                    QApplication::quit();
                });
            });
        });
    });
    step.start(10);
    const int status = QApplication::exec();
    worker = {};
    return status;
}
