#include "platform/system/DisplayCheck.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string_view>

namespace {

std::string environment(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

bool allDigits(std::string_view text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The number N of a local X display ":N", ":N.S", "unix:N" or "unix:N.S";
// nothing for a remote or unusual one.
std::optional<std::string_view> localDisplayNumber(std::string_view display)
{
    if (display.starts_with("unix"))
        display.remove_prefix(4);
    if (!display.starts_with(':'))
        return std::nullopt;
    display.remove_prefix(1);
    const std::string_view number = display.substr(0, display.find('.'));
    if (!allDigits(number) || (number.size() < display.size() && !allDigits(display.substr(number.size() + 1))))
        return std::nullopt;
    return number;
}

// A local X display has its socket in /tmp/.X11-unix.
bool localX11SocketMissing(const std::string& display)
{
    const auto number = localDisplayNumber(display);
    if (!number)
        return false;  // remote or unusual: let the toolkit decide
    std::error_code error;
    return !std::filesystem::exists("/tmp/.X11-unix/X" + std::string(*number), error);
}

}  // namespace

std::optional<std::string> missingDisplayReason(const std::string& platformOption, const std::string& displayOption)
{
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
    return std::nullopt;
}
