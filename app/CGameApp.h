#pragma once

#include "StartupAssets.h"
#include "engine/RandomGenerator.h"
#include "platform/sound/SoundClock.h"

#include <QObject>
#include <QTimer>

#include <memory>
#include <mutex>

class CMainFrame;
class RecordStore;
class SoundPlayer;

// The application: the settings root, the sound device, the best results and
// the one main window, for the whole run.
class CGameApp : public QObject {
    Q_OBJECT
public:
    // The game's sounds and its pauses keep `clock`'s time; a test may step one of its own.
    explicit CGameApp(SoundClock& clock = SoundClock::steady());
    ~CGameApp() override;

    // Opens the main window and schedules the start-up invitation. Problems
    // with the program's own pictures and sounds go to standard error.
    void InitInstance(const AssetPaths& assets = AssetPaths::compiledIn());

    CMainFrame* mainFrame() const { return mainFrame_.get(); }
    const QStringList& startupProblems() const { return startupProblems_; }
    RecordStore& records() { return *records_; }
    // How often the start-up pause has looked at the clock, for tests: it looks when its timer runs
    // out, and again after what is left of the half second.
    int startupPauseLooks() const { return startupPauseLooks_; }

    // For a process that ends without returning from main: stops the playback worker and closes
    // the sound device, leaving the window as it is. Nothing plays afterwards.
    void endPlayback();

public slots:
    void showAboutBox();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // What the first picture does not need: done once it is on the screen,
    // and at the latest before the first sound.
    void finishStartup();
    // Once, from whichever thread needs them first.
    void loadSoundsOnce();
    // Ends the start-up pause once its half second has passed on the game's clock.
    void endStartupPauseWhenDue();

    RandomGenerator random_;
    std::unique_ptr<SoundPlayer> sound_;
    std::unique_ptr<RecordStore> records_;
    std::unique_ptr<CMainFrame> mainFrame_;
    QStringList startupProblems_;
    AssetPaths assets_;
    bool startupFinished_ = false;
    std::once_flag soundsLoaded_;
    QTimer startupPause_;
    SoundClock::time_point startupPauseEnds_;
    int startupPauseLooks_ = 0;
};
