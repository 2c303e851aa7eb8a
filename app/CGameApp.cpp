#include "CGameApp.h"

#include "CMainFrame.h"
#include "platform/system/DisplayLoss.h"
#include "ExitCleanup.h"
#include "StartupTrace.h"
#include "app/CAboutDlg.h"
#include "board/BoardView.h"
#include "platform/sound/SoundPlayer.h"
#include "records/RecordStore.h"
#include "resources/AppIcon.h"
#include "resources/Strings.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>

CGameApp::CGameApp(SoundClock& clock)
{
    QCoreApplication::setOrganizationName(QString::fromUtf8(kOrganizationName));
    QCoreApplication::setApplicationName(QString::fromUtf8(kAppName));
    // A Wayland compositor finds the icon through the desktop entry named here.
    QGuiApplication::setDesktopFileName(QStringLiteral("vindrel"));
    // The device opens once the board is on the screen: with a sound server that takes a while.
    sound_ = std::make_unique<SoundPlayer>(SoundOutput::Device, DeviceOpening::OnRequest, clock);
    records_ = std::make_unique<RecordStore>();
    exitCleanup::watch(this);
    reportDisplayLossInOneLine(exitCleanup::runNow);
}

CGameApp::~CGameApp()
{
    exitCleanup::forget(this);
    // The window and its worker go before the sound device they play on.
    mainFrame_.reset();
}

void CGameApp::endPlayback()
{
    if (mainFrame_)
        mainFrame_->stopPlayback();
    sound_.reset();
}

void CGameApp::InitInstance(const AssetPaths& assets)
{
    assets_ = assets;
    readAssetBytesWhenTouched(assets);
    // The pictures are read while the window is built and shown; the board's
    // first paint, which comes from the event loop, already has them.
    std::future<LoadedPictures> pictures = startLoadingBoardPictures(assets);
    mainFrame_ = std::make_unique<CMainFrame>(*sound_, *records_, random_);
    mainFrame_->setBeforeSound([this] { loadSoundsOnce(); });
    connect(mainFrame_.get(), &CMainFrame::aboutRequested, this, &CGameApp::showAboutBox);
    traceStartup("window built");
    mainFrame_->board()->installEventFilter(this);
    // Keys typed while the window appears must not start a game, or the
    // invitation would find the game busy and never play.
    mainFrame_->game().holdUntilInvitation();
    mainFrame_->show();
    traceStartup("window shown");
    LoadedPictures loaded = pictures.get();
    for (const QString& problem : loaded.problems)
        std::fprintf(stderr, "vindrel: %s\n", qPrintable(problem));
    startupProblems_ << loaded.problems;
    mainFrame_->initWindow(std::move(loaded.pictures));
    traceStartup("pictures loaded");

    // Half a second to see the whole board before the lamps invite to play;
    // the event loop runs meanwhile, so the window paints.
    startupPause_.setSingleShot(true);
    startupPause_.setTimerType(Qt::PreciseTimer);
    connect(&startupPause_, &QTimer::timeout, mainFrame_.get(), [this] { endStartupPauseWhenDue(); });
    startupPauseEnds_ = sound_->clock().now() + kStartupPause;
    startupPause_.start(kStartupPause);
}

void CGameApp::endStartupPauseWhenDue()
{
    ++startupPauseLooks_;
    const auto left = startupPauseEnds_ - sound_->clock().now();
    if (left > SoundClock::Clock::duration::zero()) {
        startupPause_.start(std::max(std::chrono::milliseconds(1), std::chrono::ceil<std::chrono::milliseconds>(left)));
        return;
    }
    finishStartup();
    mainFrame_->startTicksAndInvitation();
}

bool CGameApp::eventFilter(QObject* watched, QEvent* event)
{
    // Once the board has been painted, whatever else start-up needs follows.
    if (event->type() == QEvent::Paint && !startupFinished_)
        QTimer::singleShot(0, this, [this] { finishStartup(); });
    return QObject::eventFilter(watched, event);
}

void CGameApp::finishStartup()
{
    if (startupFinished_)
        return;
    startupFinished_ = true;
    mainFrame_->board()->removeEventFilter(this);
    // Sounds and icon before the device, which takes most of the memory the game needs: what their
    // loading uses for a moment is free again by then, not on top of it. The device still has the
    // half second before the invitation to open.
    loadSoundsOnce();
    // Every window of the game, the dialogs to come too, carries the icon at every size.
    QApplication::setWindowIcon(assets::applicationIcon());
    releaseAssetBytes(assets_);
    traceStartup("sound device opening");
    sound_->openDevice();
    traceStartup("sounds and icon loaded");
}

void CGameApp::loadSoundsOnce()
{
    std::call_once(soundsLoaded_, [this] {
        QStringList problems;
        loadSounds(*sound_, assets_, problems);
        for (const QString& problem : problems)
            std::fprintf(stderr, "vindrel: %s\n", qPrintable(problem));
        startupProblems_ << problems;
    });
}

void CGameApp::showAboutBox()
{
    CAboutDlg dialog(mainFrame_.get());
    dialog.DoModal();
}
