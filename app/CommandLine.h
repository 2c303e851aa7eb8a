#pragma once

#include <string>
#include <vector>

// What the command line asks for. The game itself takes no arguments, but the
// toolkit's standard options (-platform, -session, -style, ...) are passed on
// to it untouched.
struct CommandLineRequest {
    enum class Action { RunGame, PrintHelp, PrintVersion, Fail } action = Action::RunGame;
    std::string message;   // for PrintHelp, PrintVersion and Fail
    std::string platform;  // the values of the toolkit's -platform and -display
    std::string display;   // options, if given
};

CommandLineRequest parseCommandLine(const std::vector<std::string>& arguments);
