#pragma once

#include "engine/Game.h"
#include "engine/GameHost.h"
#include "engine/RandomGenerator.h"

#include <QMainWindow>
#include <QTimer>

#include <atomic>
#include <map>
#include <thread>

class BoardView;
class BoardPictures;
class QAction;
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
    // Starts the 100 ms tick and the start-up invitation.
    void startTicksAndInvitation();

    Game& game() { return game_; }
    BoardView* board() const { return board_; }
    QAction* commandAction(int command) const;
    // Stops the playback worker and waits for it; no sequence starts afterwards.
    void stopPlayback();

    // GameHost
    void flashTone(Tone tone, std::stop_token stop) override;
    void playBuzzer(std::stop_token stop) override;
    void sleepFor(std::chrono::milliseconds duration, std::stop_token stop) override;
    void showCapacityMessage() override;
    void showNewRecordDialog(GameMode mode, std::stop_token stop) override;
    void showBestResultsDialog(std::stop_token stop) override;
    int readBestTones(GameMode mode) override;
    void writeBestTones(GameMode mode, int tones) override;
    void enableMenuItem(GameCommand item, bool enabled) override;
    bool startWorker(std::function<void(std::stop_token)> sequence) override;

signals:
    void aboutRequested();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void createMenu();
    void runCommand(int command);
    void showBestResults();
    void alignTicksToPlayersTime();

    SoundPlayer& sound_;
    RecordStore& records_;
    Game game_;
    BoardView* board_;
    QTimer tickTimer_;
    std::map<int, QAction*> actions_;
    std::atomic<bool> closing_{false};
    std::jthread worker_;
};
