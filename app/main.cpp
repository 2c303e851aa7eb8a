#include "CGameApp.h"
#include "CommandLine.h"
#include "StartupTrace.h"
#include "platform/sound/SoundPlayer.h"
#include "platform/system/DisplayCheck.h"
#include "platform/system/MemoryAllocator.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>

int main(int argc, char* argv[])
{
    tuneMemoryAllocator();
    traceStartup("main");
    const CommandLineRequest request = parseCommandLine({argv + 1, argv + argc});
    switch (request.action) {
    case CommandLineRequest::Action::PrintHelp:
    case CommandLineRequest::Action::PrintVersion: std::fputs(request.message.c_str(), stdout); return 0;
    case CommandLineRequest::Action::Fail: std::fputs(request.message.c_str(), stderr); return 2;
    case CommandLineRequest::Action::RunGame: break;
    }
    if (const auto reason = missingDisplayReason(request.platform, request.display)) {
        std::fprintf(stderr, "vindrel: %s\n", reason->c_str());
        return 1;
    }

    QApplication::setAttribute(Qt::AA_DontUseNativeMenuBar);
    QApplication application(argc, argv);
    traceStartup("application");
    int status = 0;
    {
        CGameApp game;
        game.InitInstance();
        status = QApplication::exec();
    }
    // A sound server that stopped answering still holds a call of the audio library: the program
    // ends without waiting for it, and without the library's clean-up, which that call still uses.
    if (SoundPlayer::callsLeftInTheAudioLibrary()) {
        std::fflush(nullptr);
        std::_Exit(status);
    }
    return status;
}
