/*
 * Starts a private Xvfb server and, as an X client, finds, watches, drives and reads the windows
 * of a program shown on a display. XvfbServer owns the server process and learns its display name
 * from the server's own output; XClient::connect opens a display by such a name. Connection holds
 * the Xlib handle and the tests that window applies to each top-level window. The two waits
 * alternate between window and windowsChangeBefore, which sleeps until the server reports a
 * change.
 */
#include "XDisplay.h"

#include "ChildProcess.h"
#include "Timeouts.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <poll.h>

namespace {

using namespace std::chrono_literals;

// Room for the game's window and its dialogs; the depth of an ordinary desktop.
constexpr char kXvfbScreen[] = "1024x768x24";

}  // namespace

std::unique_ptr<XvfbServer> XvfbServer::start(std::string* why)
{
    ChildProcess::Launch launch;
    // The server picks a free display and writes its number to the descriptor given.
    launch.arguments = {"Xvfb", "-displayfd", "1", "-screen", "0", kXvfbScreen, "-nolisten", "tcp"};
    // Descriptor 1 is the server's standard output, so capturing it is what lets readLine below
    // receive the display number; "99" becomes the display ":99".
    launch.capture = ChildProcess::Capture::Stdout;
    launch.ending = ChildProcess::Ending::WithLauncher;
    std::unique_ptr<XvfbServer> server(new XvfbServer(ChildProcess::start(launch, why)));
    if (!server->process_)
        return nullptr;
    const auto number = server->process_->readLine(ChildProcess::Clock::now() + timeouts::kServerReady);
    if (!number || number->empty()) {
        *why = "Xvfb did not start";
        return nullptr;
    }
    server->display_ = ":" + *number;
    return server;
}

XvfbServer::XvfbServer(std::unique_ptr<ChildProcess> process) : process_(std::move(process)) {}

XvfbServer::~XvfbServer()
{
    if (process_)
        process_->end(timeouts::kChildEnd);
}

// Waits without a deadline, so `signal` must be one that ends the server. Afterwards process_ is
// null, and a second call or the destructor does nothing.
void XvfbServer::end(int signal)
{
    if (!process_)
        return;
    process_->signal(signal);
    process_->waitUntil(ChildProcess::Clock::time_point::max());
    process_.reset();
}

struct XClient::Connection {
    Display* display = nullptr;

    ~Connection()
    {
        if (display)
            XCloseDisplay(display);
    }

    // Reads up to 1024 units of 32 bits, that is 4096 bytes. The caller must free `data` with
    // XFree whenever it is set. A property of another type can come back as an empty buffer, so
    // callers look at `items` too.
    bool property(Window window, const char* name, Atom type, unsigned char** data, unsigned long* items) const
    {
        // True asks for an existing atom only: a name that no client has interned cannot be a
        // property of any window.
        const Atom atom = XInternAtom(display, name, True);
        if (atom == None)
            return false;
        Atom actualType = None;
        int format = 0;
        unsigned long left = 0;
        return XGetWindowProperty(display, window, atom, 0, 1024, False, type, &actualType, &format, items, &left,
                                  data) == Success &&
               *data != nullptr;
    }

    bool ownedBy(Window window, pid_t pid) const
    {
        unsigned char* data = nullptr;
        unsigned long items = 0;
        const bool read = property(window, "_NET_WM_PID", XA_CARDINAL, &data, &items);
        // Xlib hands out 32-bit property items as an array of long, also where long has 64 bits,
        // hence the cast.
        const bool owned = read && items == 1 && *reinterpret_cast<long*>(data) == pid;
        if (data)
            XFree(data);
        return owned;
    }

    // Empty when the window has no _NET_WM_NAME. The text is bytes of UTF-8, so `items` is its
    // length in bytes.
    std::string titleOf(Window window) const
    {
        unsigned char* data = nullptr;
        unsigned long items = 0;
        std::string title;
        if (property(window, "_NET_WM_NAME", XInternAtom(display, "UTF8_STRING", False), &data, &items))
            title.assign(reinterpret_cast<const char*>(data), items);
        if (data)
            XFree(data);
        return title;
    }

    // A window that names another as the one it is transient for counts as a dialog, any other as
    // a main window.
    XWindowKind kindOf(Window window) const
    {
        Window owner = 0;
        return XGetTransientForHint(display, window, &owner) ? XWindowKind::Dialog : XWindowKind::Main;
    }

    bool viewable(Window window) const
    {
        XWindowAttributes attributes;
        return XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable;
    }
};

std::unique_ptr<XClient> XClient::connect(const std::string& display, std::string* why)
{
    auto connection = std::make_unique<Connection>();
    connection->display = XOpenDisplay(display.c_str());
    if (!connection->display) {
        *why = "cannot open the X display " + display;
        return nullptr;
    }
    // Xlib's default handler ends the process on an error. A window may be destroyed between being
    // listed and being asked about, so errors are ignored and the failed call's result tells
    // instead. The handler holds for the whole process, not just this connection.
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    // Top-level windows mapped, unmapped and destroyed are told to this client, so that waiting
    // for a window waits for those events.
    XSelectInput(connection->display, DefaultRootWindow(connection->display), SubstructureNotifyMask);
    return std::unique_ptr<XClient>(new XClient(std::move(connection)));
}

XClient::XClient(std::unique_ptr<Connection> connection) : connection_(std::move(connection))
{}

XClient::~XClient() = default;

// Looks only at the direct children of the root window. They are listed from the bottom of the
// stack up, so of several matches the lowest is returned.
std::optional<XWindow> XClient::window(pid_t pid, const std::string& title, XWindowKind kind) const
{
    Display* const display = connection_->display;
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
        return std::nullopt;
    std::optional<XWindow> found;
    for (unsigned int i = 0; i < count && !found; ++i) {
        const Window candidate = children[i];
        if (connection_->kindOf(candidate) == kind && connection_->ownedBy(candidate, pid) &&
            connection_->titleOf(candidate) == title && connection_->viewable(candidate))
            found = candidate;
    }
    if (children)
        XFree(children);
    return found;
}

// Looks before it waits, so a window already there is found even with a timeout of zero. A change
// that comes between the look and the wait stays queued and ends the wait at once.
std::optional<XWindow> XClient::waitForWindow(pid_t pid, const std::string& title, XWindowKind kind,
                                              std::chrono::milliseconds timeout) const
{
    const auto giveUpAt = std::chrono::steady_clock::now() + timeout;
    std::optional<XWindow> found;
    while (!(found = window(pid, title, kind)) && windowsChangeBefore(giveUpAt)) {
    }
    return found;
}

// A window that has not been shown yet also counts as gone, so a caller that means its closing
// must have seen it first.
bool XClient::waitForWindowGone(pid_t pid, const std::string& title, XWindowKind kind,
                                std::chrono::milliseconds timeout) const
{
    const auto giveUpAt = std::chrono::steady_clock::now() + timeout;
    bool gone = false;
    while (!(gone = !window(pid, title, kind)) && windowsChangeBefore(giveUpAt)) {
    }
    return gone;
}

bool XClient::windowsChangeBefore(std::chrono::steady_clock::time_point deadline) const
{
    Display* const display = connection_->display;
    XFlush(display);
    // Xlib may already have read events into its own queue, where poll on the socket would not see
    // them, so the queue is asked before each sleep.
    while (!XPending(display)) {
        // Rounded up, so that 0.4 ms left is a wait of 1 ms and not already the end.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return false;
        pollfd readable{ConnectionNumber(display), POLLIN, 0};
        // The result is not needed: after a time-out or an interruption the loop checks the queue
        // and the clock again.
        poll(&readable, 1, int(left.count()));
    }
    // Taken, all of them: the windows are looked at afresh anyway.
    while (XPending(display)) {
        XEvent event;
        XNextEvent(display, &event);
    }
    return true;
}

void XClient::activate(XWindow window)
{
    XSetInputFocus(connection_->display, window, RevertToParent, CurrentTime);
    XSync(connection_->display, False);
}

// `key` is a keysym name such as "Return" or "a"; false when the name is unknown or the keyboard
// map has no key for it. Only the keycode is looked up, so a shifted character needs
// XKeyState::Shifted as well. The events go to the window itself, whatever has the focus, and are
// marked as sent by a client. True means that both were sent, not that the program has handled
// them.
bool XClient::type(XWindow window, const std::string& key, XKeyState state)
{
    Display* const display = connection_->display;
    const KeySym symbol = XStringToKeysym(key.c_str());
    const unsigned int keycode = symbol == NoSymbol ? 0 : XKeysymToKeycode(display, symbol);
    if (!keycode)
        return false;
    XEvent event{};
    event.xkey.display = display;
    event.xkey.window = window;
    event.xkey.root = DefaultRootWindow(display);
    event.xkey.same_screen = True;
    event.xkey.state = state == XKeyState::Shifted ? ShiftMask : 0;
    event.xkey.keycode = keycode;
    event.xkey.type = KeyPress;
    const bool pressed = XSendEvent(display, window, True, KeyPressMask, &event) != 0;
    event.xkey.type = KeyRelease;
    const bool released = XSendEvent(display, window, True, KeyReleaseMask, &event) != 0;
    XFlush(display);
    return pressed && released;
}

void XClient::place(XWindow window, const XArea& area)
{
    Display* const display = connection_->display;
    XMoveResizeWindow(display, window, area.x, area.y, unsigned(area.width), unsigned(area.height));
    // Waits until the server has handled the request; the program may still redraw after that.
    XSync(display, False);
}

std::optional<XArea> XClient::area(XWindow window) const
{
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(connection_->display, window, &attributes))
        return std::nullopt;
    // Relative to the window's own corner, as pixels takes it: a window of 300 by 200 placed at
    // 50, 40 gives 0, 0, 300, 200.
    return XArea{0, 0, attributes.width, attributes.height};
}

// Row by row from the top: in an area 300 wide, the pixel at x 5, y 2 is at index 605. Empty when
// the server refuses the image, as it does for an area that reaches outside the window or a window
// that is not viewable.
std::vector<unsigned long> XClient::pixels(XWindow window, const XArea& area) const
{
    std::vector<unsigned long> all;
    XImage* image = XGetImage(connection_->display, window, area.x, area.y, unsigned(area.width), unsigned(area.height),
                              AllPlanes, ZPixmap);
    if (!image)
        return all;
    all.reserve(size_t(area.width) * size_t(area.height));
    for (int y = 0; y < area.height; ++y) {
        for (int x = 0; x < area.width; ++x)
            all.push_back(XGetPixel(image, x, y) & 0xffffff);
    }
    XDestroyImage(image);
    return all;
}

// The size and the image are two requests, so a window that shrinks or closes between them can
// give an empty result.
std::vector<unsigned long> XClient::pixels(XWindow window) const
{
    const std::optional<XArea> whole = area(window);
    return whole ? pixels(window, *whole) : std::vector<unsigned long>{};
}
