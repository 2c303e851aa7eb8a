/*
 * Runs a private Xvfb server as a child process and sends synthetic key events to the window of
 * another process on an X display. XKeyboard::connect takes a display name such as
 * XvfbServer::display() returns. waitForWindowOf has to succeed before typeLetter, because it
 * stores the window the keys are sent to. Without X11 support the same functions exist but report
 * failure, so callers need no conditional code.
 */
#include "XDisplay.h"

#include "ChildProcess.h"

#include <signal.h>

#include <thread>

#ifdef VINDREL_BENCH_WITH_X11
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#endif

using namespace std::chrono_literals;

namespace {

constexpr auto kServerStartTimeout = 10s;
// Room for the game's window; the depth of an ordinary desktop.
constexpr char kScreen[] = "1024x768x24";
constexpr auto kServerStopTimeout = 3s;
constexpr auto kWindowPollInterval = 5ms;

}  // namespace

std::unique_ptr<XvfbServer> XvfbServer::start(std::string* error)
{
#ifndef VINDREL_BENCH_WITH_X11
    *error = "the bench was built without X11";
    return nullptr;
#else
    ChildProcess::Launch launch;
    // The server picks a free display itself and writes its number to the descriptor given.
    launch.arguments = {"Xvfb", "-displayfd", "1", "-screen", "0", kScreen, "-nolisten", "tcp"};
    launch.capture = ChildProcess::Capture::Stdout;
    auto server = ChildProcess::start(launch, error);
    if (!server)
        return nullptr;
    // Xvfb writes the number once it accepts connections, so this wait also ensures that the
    // returned server can be used at once.
    const auto number = server->readLine(BenchClock::now() + kServerStartTimeout);
    if (!number || number->empty()) {
        *error = "Xvfb did not start";
        return nullptr;
    }
    // The constructor is private, out of reach of make_unique. A line "99" becomes the display
    // ":99".
    return std::unique_ptr<XvfbServer>(new XvfbServer(std::move(server), ":" + *number));
#endif
}

XvfbServer::XvfbServer(std::unique_ptr<ChildProcess> server, std::string display)
    : server_(std::move(server)), display_(std::move(display))
{
}

XvfbServer::~XvfbServer()
{
    // Asked politely, the server removes its lock file and socket.
    server_->signal(SIGTERM);
    server_->waitUntil(BenchClock::now() + kServerStopTimeout);
}

#ifdef VINDREL_BENCH_WITH_X11

// Owns the Xlib connection and keeps Xlib's types and macros out of the header. `window` stays 0
// until waitForWindowOf finds one.
struct XKeyboard::Connection {
    Display* display = nullptr;
    Window window = 0;

    ~Connection()
    {
        if (display)
            XCloseDisplay(display);
    }

    // The viewable window whose _NET_WM_PID is `pid`, searched from `parent` down.
    Window windowOf(Window parent, pid_t pid) const
    {
        // Depth first, the parent before its children. A window that fails either test is still
        // searched below, so a match may sit at any depth.
        if (ownedBy(parent, pid) && viewable(parent))
            return parent;
        Window root = 0;
        Window grandParent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(display, parent, &root, &grandParent, &children, &count))
            return 0;
        Window found = 0;
        for (unsigned int i = 0; i < count && !found; ++i)
            found = windowOf(children[i], pid);
        if (children)
            XFree(children);
        return found;
    }

    bool ownedBy(Window window, pid_t pid) const
    {
        // True asks only for an existing atom. None means no client has named the property yet, so
        // no window can carry it.
        const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", True);
        if (pidAtom == None)
            return false;
        Atom type = None;
        int format = 0;
        unsigned long items = 0;
        unsigned long left = 0;
        unsigned char* data = nullptr;
        // The length 1 counts 32-bit units, but Xlib hands such items back as longs, hence the
        // long pointer below.
        const int status = XGetWindowProperty(display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format,
                                              &items, &left, &data);
        const bool owned = status == Success && data && items == 1 && *reinterpret_cast<long*>(data) == pid;
        if (data)
            XFree(data);
        return owned;
    }

    bool viewable(Window window) const
    {
        XWindowAttributes attributes;
        return XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable;
    }

    bool sendKey(int type, long mask, unsigned int keycode)
    {
        // Zeroed, so the modifier state is empty and the key arrives without Shift or Control.
        XEvent event{};
        event.xkey.type = type;
        event.xkey.display = display;
        event.xkey.window = window;
        event.xkey.root = DefaultRootWindow(display);
        event.xkey.subwindow = None;
        event.xkey.time = CurrentTime;
        event.xkey.same_screen = True;
        event.xkey.keycode = keycode;
        return XSendEvent(display, window, True, mask, &event) != 0;
    }
};

std::unique_ptr<XKeyboard> XKeyboard::connect(const std::string& display, std::string* error)
{
    auto connection = std::make_unique<Connection>();
    connection->display = XOpenDisplay(display.c_str());
    if (!connection->display) {
        *error = "cannot open X display " + display;
        return nullptr;
    }
    return std::unique_ptr<XKeyboard>(new XKeyboard(std::move(connection)));
}

bool XKeyboard::waitForWindowOf(pid_t pid, BenchClock::time_point deadline)
{
    // The tree is searched afresh each round, as windows come and go. A deadline already past
    // returns false without a search.
    while (BenchClock::now() < deadline) {
        connection_->window = connection_->windowOf(DefaultRootWindow(connection_->display), pid);
        if (connection_->window)
            return true;
        std::this_thread::sleep_for(kWindowPollInterval);
    }
    return false;
}

bool XKeyboard::typeLetter(char letter)
{
    const char name[2] = {letter, '\0'};
    const KeySym symbol = XStringToKeysym(name);
    const unsigned int keycode = symbol == NoSymbol ? 0 : XKeysymToKeycode(connection_->display, symbol);
    if (!connection_->window || !keycode)
        return false;
    const bool sent = connection_->sendKey(KeyPress, KeyPressMask, keycode) &&
                      connection_->sendKey(KeyRelease, KeyReleaseMask, keycode);
    // Nothing here waits for a reply, so without the flush the events could linger in Xlib's
    // output buffer.
    XFlush(connection_->display);
    return sent;
}

#else

struct XKeyboard::Connection {};

std::unique_ptr<XKeyboard> XKeyboard::connect(const std::string&, std::string* error)
{
    *error = "the bench was built without X11";
    return nullptr;
}

bool XKeyboard::waitForWindowOf(pid_t, BenchClock::time_point)
{
    return false;
}

bool XKeyboard::typeLetter(char)
{
    return false;
}

#endif

XKeyboard::XKeyboard(std::unique_ptr<Connection> connection) : connection_(std::move(connection)) {}

// Defined here, where Connection is complete, because unique_ptr needs the whole type to delete
// it.
XKeyboard::~XKeyboard() = default;
