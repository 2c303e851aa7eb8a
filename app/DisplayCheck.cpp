#include "DisplayCheck.h"

#include <cstdlib>
#include <filesystem>
#include <regex>

namespace {

std::string environment(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

// A local X display ":N" or "unix:N" has its socket in /tmp/.X11-unix.
bool localX11SocketMissing(const std::string& display)
{
    static const std::regex local(R"(^(unix)?:(\d+)(\.\d+)?$)");
    std::smatch match;
    if (!std::regex_match(display, match, local))
        return false;  // remote or unusual: let the toolkit decide
    std::error_code error;
    return !std::filesystem::exists("/tmp/.X11-unix/X" + match[2].str(), error);
}

}  // namespace

std::optional<std::string> missingDisplayReason(const std::string& platformOption,
                                                const std::string& displayOption)
{
#if defined(__linux__) || defined(__unix__)
    // "xcb:option=value" names the platform before its colon.
    const std::string chosen = platformOption.empty() ? environment("QT_QPA_PLATFORM") : platformOption;
    const std::string platform = chosen.substr(0, chosen.find(':'));
    if (!platform.empty() && platform != "xcb" && platform != "wayland")
        return std::nullopt;  // offscreen, vnc, ...: needs no display server
    const std::string display = displayOption.empty() ? environment("DISPLAY") : displayOption;
    const std::string wayland = environment("WAYLAND_DISPLAY");
    if (display.empty() && wayland.empty())
        return "a graphical display is needed (neither DISPLAY nor WAYLAND_DISPLAY is set)";
    if (wayland.empty() && platform != "wayland" && localX11SocketMissing(display))
        return "a graphical display is needed (cannot reach display " + display + ")";
#else
    (void)platformOption;
    (void)displayOption;
#endif
    return std::nullopt;
}
