#include "CGameApp.h"

#include "CMainFrame.h"
#include "DisplayLoss.h"
#include "ExitCleanup.h"
#include "app/about/CAboutDlg.h"
#include "platform/sound/SoundPlayer.h"
#include "records/RecordStore.h"
#include "resources/AssetNames.h"
#include "resources/Strings.h"

#include <QCoreApplication>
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
    QStringList& problems = startupProblems_;
    loadSounds(*sound_, assets, problems);
    BoardPictures pictures = loadBoardPictures(assets, problems);
    for (const QString& problem : problems)
        std::fprintf(stderr, "vindrel: %s\n", qPrintable(problem));

    mainFrame_ = std::make_unique<CMainFrame>(*sound_, *records_, random_);
    mainFrame_->setWindowIcon(QIcon(assets::kWindowIcon));
    connect(mainFrame_.get(), &CMainFrame::aboutRequested, this, &CGameApp::showAboutBox);
    mainFrame_->initWindow(std::move(pictures));
    mainFrame_->show();

    // Half a second to see the whole board before the lamps invite to play.
    QTimer::singleShot(kStartupPause, mainFrame_.get(),
                       [frame = mainFrame_.get()] { frame->startTicksAndInvitation(); });
}

void CGameApp::showAboutBox()
{
    CAboutDlg dialog(mainFrame_.get());
    dialog.DoModal();
}
