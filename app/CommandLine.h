#pragma once

#include <string>
#include <vector>

// What the command line asks for. The game itself takes no arguments.
struct CommandLineRequest {
    enum class Action { RunGame, PrintHelp, PrintVersion, Fail } action = Action::RunGame;
    std::string message;  // for PrintHelp, PrintVersion and Fail
};

CommandLineRequest parseCommandLine(const std::vector<std::string>& arguments);
