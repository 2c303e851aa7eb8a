#include "CommandLine.h"

namespace {

constexpr char kHelpText[] =
    "Usage: vindrel [--help | --version]\n"
    "A memory game: the computer plays a growing melody on four lit pads and\n"
    "you repeat it on the keyboard (R, T, F, G and Q, C, M, P).\n"
    "\n"
    "  --help     show this help and exit\n"
    "  --version  show the version and exit\n";

}  // namespace

CommandLineRequest parseCommandLine(const std::vector<std::string>& arguments)
{
    using Action = CommandLineRequest::Action;
    if (arguments.empty())
        return {};
    const std::string& first = arguments.front();
    if (arguments.size() == 1 && (first == "--help" || first == "-h"))
        return {Action::PrintHelp, kHelpText};
    if (arguments.size() == 1 && first == "--version")
        return {Action::PrintVersion, std::string("vindrel ") + VINDREL_VERSION + "\n"};
    return {Action::Fail, "vindrel: unknown argument '" + first + "' (try --help)\n"};
}
