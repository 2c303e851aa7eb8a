#pragma once

#include "BenchClock.h"

#include <sys/types.h>

#include <memory>
#include <string>

class ChildProcess;

// A private X server: the real program gets a real platform (xcb) that the
// bench can type into, which the offscreen platform does not allow.
class XvfbServer {
public:
    // Nothing when Xvfb is missing or does not come up; `error` says why.
    static std::unique_ptr<XvfbServer> start(std::string* error);
    ~XvfbServer();

    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    // ":N"
    const std::string& display() const { return display_; }

private:
    XvfbServer(std::unique_ptr<ChildProcess> server, std::string display);

    std::unique_ptr<ChildProcess> server_;
    std::string display_;
};

// Types into the window of another process on an X display, the way a
// keyboard's events reach it.
class XKeyboard {
public:
    static std::unique_ptr<XKeyboard> connect(const std::string& display, std::string* error);
    ~XKeyboard();

    XKeyboard(const XKeyboard&) = delete;
    XKeyboard& operator=(const XKeyboard&) = delete;

    // Waits until the process `pid` shows a window; false at `deadline`.
    bool waitForWindowOf(pid_t pid, BenchClock::time_point deadline);
    // Presses and releases the key of a lower-case letter in that window.
    bool typeLetter(char letter);

private:
    struct Connection;
    explicit XKeyboard(std::unique_ptr<Connection> connection);

    std::unique_ptr<Connection> connection_;
};
