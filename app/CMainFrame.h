#pragma once

#include "engine/Game.h"
#include "engine/GameHost.h"
#include "engine/RandomGenerator.h"
#include "TickTimer.h"
#include "board/Announcer.h"

#include <QMainWindow>

#include <atomic>
#include <functional>
#include <map>
#include <thread>

class Announcer;
class BoardView;
class BoardPictures;
class QAction;
class QMenuBar;
class RecordStore;
class SoundPlayer;

// The one main window: the board, the menu, the 100 ms tick, and the game.
// It is the engine's outside world: it lights lamps, plays sounds, shows the
// dialogs and runs the playback worker.
class CMainFrame : public QMainWindow, public GameHost {
    Q_OBJECT
public:
    CMainFrame(SoundPlayer& sound, RecordStore& records, RandomGenerator& random);
    ~CMainFrame() override;

    // Gives the window its pictures and applies the menu rule.
    void initWindow(BoardPictures pictures);
    // Runs before every sound, on the thread that plays it: the sounds are
    // loaded after the first picture, or by the first sound if it comes sooner.
    void setBeforeSound(std::function<void()> prepare) { beforeSound_ = std::move(prepare); }
    // Starts the 100 ms tick and the start-up invitation.
    void startTicksAndInvitation();

    Game& game() { return game_; }
    BoardView* board() const { return board_; }
    // The window's menu bar. It sits above the board inside the client area, not in the main
    // window's own menu slot, so that the two stay together when the window is forced larger.
    QMenuBar* menuBar() const { return menuBar_; }
    QAction* commandAction(int command) const;
    // Stops the playback worker and waits for it; no sequence starts afterwards. On the
    // user-interface thread, a name dialog left open hands over the name in its field first, so
    // the worker stores the record with it as it stops.
    void stopPlayback();

    // GameHost
    void flashTone(Tone tone, std::stop_token stop) override;
    void playBuzzer(std::stop_token stop) override;
    void sleepFor(std::chrono::milliseconds duration, std::stop_token stop) override;
    void showCapacityMessage() override;
    std::string showNewRecordDialog(GameMode mode, std::stop_token stop) override;
    void showBestResultsDialog(std::stop_token stop) override;
    int readBestTones(GameMode mode) override;
    void writeRecord(GameMode mode, const std::string& name, int score, std::stop_token stop) override;
    void enableMenuItem(GameCommand item, bool enabled) override;
    bool startWorker(std::function<void(std::stop_token)> sequence) override;
    void announceResult(GameMode mode, int tones, bool record) override;

    // The last thing told to a screen reader without moving the focus.
    QString lastAnnouncement() const;

signals:
    void aboutRequested();

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void createMenu();
    void runCommand(int command);
    void showBestResults();
    void alignTicksToPlayersTime();
    void sequenceEnded();
    // While the tones play (or the player repeats them), nothing makes a screen reader speak.
    bool tonesPlay() const;
    template <typename Play>
    void playHoldingUpTicks(Play&& play);

    SoundPlayer& sound_;
    RecordStore& records_;
    Game game_;
    BoardView* board_;
    Announcer* announcer_;
    SpeechGate speechGate_;
    QMenuBar* menuBar_;
    TickTimer tickTimer_;
    std::map<int, QAction*> actions_;
    std::atomic<bool> closing_{false};
    std::function<void()> beforeSound_;
    // While the name dialog is open: gives the worker the name its field holds.
    std::function<void()> handOverTypedName_;
    std::jthread worker_;
};
