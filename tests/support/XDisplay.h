#pragma once

#include <sys/types.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class ChildProcess;

// A private X server (Xvfb) for the tests and the bench: the real program gets a real platform
// (xcb) that they can look at and type into, which the offscreen platform does not allow. It picks
// a free display itself, and is ended by its process id (also when the process that started it
// dies), so no server outlives the run.
class XvfbServer {
public:
    // Nothing when Xvfb is missing or does not come up in time; `why` then says why.
    static std::unique_ptr<XvfbServer> start(std::string* why);
    // Asked politely, the server removes its lock file and socket; killed if it has not gone in time.
    ~XvfbServer();

    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    // ":N"
    const std::string& display() const { return display_; }
    // Sends `signal` and waits until the server has gone: the display lost under its clients.
    void end(int signal);

private:
    explicit XvfbServer(std::unique_ptr<ChildProcess> process);

    std::unique_ptr<ChildProcess> process_;
    std::string display_;
};

// An X window's id: Xlib's Window, without Xlib's macros in every file that names one.
using XWindow = unsigned long;

// A main window, or a dialog that stays above one.
enum class XWindowKind { Main, Dialog };
enum class XKeyState { Plain, Shifted };

// A rectangle of a window, in its own pixels.
struct XArea {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// A client of an X display that looks at other processes' windows as a person would, and types
// into them as a keyboard would. Every call tolerates a window that went meanwhile (a menu, a
// dialog closing): it finds nothing then, where Xlib's own error handler would end the process.
class XClient {
public:
    // Nothing when the display cannot be opened; `why` then says why.
    static std::unique_ptr<XClient> connect(const std::string& display, std::string* why);
    ~XClient();

    XClient(const XClient&) = delete;
    XClient& operator=(const XClient&) = delete;

    // The shown top-level window of process `pid` with this title and kind.
    std::optional<XWindow> window(pid_t pid, const std::string& title, XWindowKind kind) const;
    // The same, waited for until `timeout` has passed.
    std::optional<XWindow> waitForWindow(pid_t pid, const std::string& title, XWindowKind kind,
                                         std::chrono::milliseconds timeout) const;
    // Whether that window has gone (closed or hidden) by the time `timeout` has passed.
    bool waitForWindowGone(pid_t pid, const std::string& title, XWindowKind kind,
                           std::chrono::milliseconds timeout) const;

    // Gives the window the keyboard focus, as a window manager does when it activates one.
    void activate(XWindow window);
    // Presses and releases a key by its X name ("r", "F10", "Return"); false when nothing was sent.
    bool type(XWindow window, const std::string& key, XKeyState state = XKeyState::Plain);
    // Moves and resizes the window to `area` of the screen, as a window manager does; returns once
    // the server has done it.
    void place(XWindow window, const XArea& area);

    // All of the window, at (0, 0); nothing when it has gone.
    std::optional<XArea> area(XWindow window) const;
    // The pixels of `area` of `window`, row by row, as 0xRRGGBB; empty when they cannot be read.
    std::vector<unsigned long> pixels(XWindow window, const XArea& area) const;
    // Every pixel of `window`.
    std::vector<unsigned long> pixels(XWindow window) const;

private:
    struct Connection;
    explicit XClient(std::unique_ptr<Connection> connection);
    // Waits for a top-level window to be mapped, unmapped or destroyed; false if `deadline` comes first.
    bool windowsChangeBefore(std::chrono::steady_clock::time_point deadline) const;

    std::unique_ptr<Connection> connection_;
};
