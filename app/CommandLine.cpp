/*
 * Turns the arguments into one request: run the game, print a text, or fail with a message. Each
 * argument is reduced to a bare option name and looked up in tables that tell whether it stands
 * alone, carries its value after an equals sign or takes the next argument. The first one that
 * fits no table ends the parse. Nothing is applied here; only the platform and display values are
 * kept for the caller.
 */
#include "CommandLine.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace {

constexpr char kHelpText[] = "Usage: vindrel [--help | --version | Qt options]\n"
                             "A memory game: the computer plays a growing melody on four lit pads and\n"
                             "you repeat it on the keyboard (R, T, F, G and Q, C, M, P).\n"
                             "\n"
                             "  --help     show this help and exit\n"
                             "  --version  show the version and exit\n"
                             "\n"
                             "The standard Qt options (-platform, -session, -style, -display, ...) are accepted.\n";

// The options every Qt Widgets program takes (QGuiApplication, QApplication
// and the X11 platform), each with one dash or two. Most take their value as
// the next argument; a few take it after "=" instead, or either way.
constexpr std::array<std::string_view, 16> kQtOptionsWithValue{
    "platform",
    "platformpluginpath",
    "platformtheme",
    "plugin",
    "qwindowgeometry",
    "qwindowicon",
    "qwindowtitle",
    "session",
    "display",
    "geometry",
    "title",
    "icon",
    "name",
    "visual",
    "style",
    "stylesheet",
};
// Two of these names are also in the table above, so "-style Fusion" and "-style=Fusion" both
// pass, while "-platform=xcb" is refused as unknown.
constexpr std::array<std::string_view, 3> kQtOptionsWithEquals{"style", "stylesheet", "qmljsdebugger"};
constexpr std::array<std::string_view, 6> kQtFlags{
    "reverse", "widgetcount", "testability", "nograb", "dograb", "sync",
};

template <std::size_t N>
bool listed(const std::array<std::string_view, N>& names, std::string_view name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

// "-style", "--style" and "-style=Fusion" all name "style".
std::string_view optionName(std::string_view argument)
{
    // The empty name is in no table, so a plain word or a lone dash is reported as an unknown
    // argument.
    if (argument.size() < 2 || argument[0] != '-')
        return {};
    argument.remove_prefix(argument.starts_with("--") ? 2 : 1);
    return argument.substr(0, argument.find('='));
}

CommandLineRequest failure(const std::string& text)
{
    return {CommandLineRequest::Action::Fail, "vindrel: " + text + " (try --help)\n", {}, {}};
}

}  // namespace

CommandLineRequest parseCommandLine(const std::vector<std::string>& arguments)
{
    using Action = CommandLineRequest::Action;
    // The list must come without the program's name, or a single --help would make two entries and
    // miss this test.
    if (arguments.size() == 1 && (arguments[0] == "--help" || arguments[0] == "-h"))
        return {Action::PrintHelp, kHelpText, {}, {}};
    if (arguments.size() == 1 && arguments[0] == "--version")
        return {Action::PrintVersion, std::string("vindrel ") + VINDREL_VERSION + "\n", {}, {}};

    CommandLineRequest request;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        const std::string_view name = optionName(argument);
        const bool hasEquals = argument.find('=') != std::string::npos;
        if (hasEquals ? listed(kQtOptionsWithEquals, name) : listed(kQtFlags, name))
            continue;
        if (hasEquals || !listed(kQtOptionsWithValue, name))
            return failure("unknown argument '" + argument + "'");
        if (i + 1 == arguments.size())
            return failure("option '" + argument + "' needs a value");
        // A repeated option overwrites the earlier value: "-platform xcb -platform offscreen"
        // leaves offscreen.
        if (name == "platform")
            request.platform = arguments[i + 1];
        if (name == "display")
            request.display = arguments[i + 1];
        // Steps over the value so that it is not checked as an option: in "-title --sync" the
        // second word is the title.
        ++i;
    }
    return request;
}
