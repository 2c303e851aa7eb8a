#include "CGameApp.h"

#include "CMainFrame.h"
#include "DisplayLoss.h"
#include "ExitCleanup.h"
#include "StartupTrace.h"
#include "app/about/CAboutDlg.h"
#include "board/BoardView.h"
#include "platform/sound/SoundPlayer.h"
#include "records/RecordStore.h"
#include "resources/AssetNames.h"
#include "resources/Strings.h"

#include <QCoreApplication>
#include <QEvent>
#include <QIcon>
#include <QTimer>

#include <cstdio>

CGameApp::CGameApp()
{
    QCoreApplication::setOrganizationName(QString::fromUtf8(kOrganizationName));
    QCoreApplication::setApplicationName(QString::fromUtf8(kAppName));
    sound_ = std::make_unique<SoundPlayer>();
    records_ = std::make_unique<RecordStore>();
    exitCleanup::watch(this);
    reportDisplayLossInOneLine();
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
    // The board is on the very first picture; the rest waits for it.
    BoardPictures pictures = loadBoardPictures(assets, startupProblems_);
    for (const QString& problem : startupProblems_)
        std::fprintf(stderr, "vindrel: %s\n", qPrintable(problem));
    traceStartup("pictures loaded");
    mainFrame_ = std::make_unique<CMainFrame>(*sound_, *records_, random_);
    mainFrame_->setBeforeSound([this] { loadSoundsOnce(); });
    connect(mainFrame_.get(), &CMainFrame::aboutRequested, this, &CGameApp::showAboutBox);
    mainFrame_->initWindow(std::move(pictures));
    traceStartup("window built");
    mainFrame_->board()->installEventFilter(this);
    // Keys typed while the window appears must not start a game, or the
    // invitation would find the game busy and never play.
    mainFrame_->game().holdUntilInvitation();
    mainFrame_->show();
    traceStartup("window shown");

    // Half a second to see the whole board before the lamps invite to play;
    // the event loop runs meanwhile, so the window paints.
    startupPause_.setSingleShot(true);
    startupPause_.setTimerType(Qt::PreciseTimer);
    startupPause_.setInterval(kStartupPause);
    connect(&startupPause_, &QTimer::timeout, mainFrame_.get(), [this] {
        finishStartup();
        mainFrame_->startTicksAndInvitation();
    });
    startupPause_.start();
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
    loadSoundsOnce();
    mainFrame_->setWindowIcon(QIcon(assets::kWindowIcon));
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
