#include "CGameApp.h"
#include "CommandLine.h"
#include "DisplayCheck.h"
#include "StartupTrace.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char* argv[])
{
    traceStartup("main");
    const CommandLineRequest request = parseCommandLine({argv + 1, argv + argc});
    switch (request.action) {
    case CommandLineRequest::Action::PrintHelp:
    case CommandLineRequest::Action::PrintVersion:
        std::fputs(request.message.c_str(), stdout);
        return 0;
    case CommandLineRequest::Action::Fail:
        std::fputs(request.message.c_str(), stderr);
        return 2;
    case CommandLineRequest::Action::RunGame:
        break;
    }
    if (const auto reason = missingDisplayReason(request.platform, request.display)) {
        std::fprintf(stderr, "vindrel: %s\n", reason->c_str());
        return 1;
    }

    QApplication::setAttribute(Qt::AA_DontUseNativeMenuBar);
    QApplication application(argc, argv);
    traceStartup("application");
    CGameApp game;
    game.InitInstance();
    return QApplication::exec();
}
