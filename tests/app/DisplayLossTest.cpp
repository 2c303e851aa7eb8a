// The real program on a real X server that dies under it: whatever the game is doing, it ends with
// status 1 and one line on standard error, never with an abort.
#include "AppTestSupport.h"

#include <QProcess>
#include <QTemporaryDir>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <vector>
#include <string>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr auto kGenerousWait = std::chrono::seconds(15);

// A private X server, killed by its process id.
class XServer {
public:
    static std::unique_ptr<XServer> start(std::string* why)
    {
        int output[2];
        if (::pipe2(output, O_CLOEXEC) != 0) {
            *why = "no pipe";
            return nullptr;
        }
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::dup2(output[1], STDOUT_FILENO);
            const int quiet = ::open("/dev/null", O_WRONLY);
            ::dup2(quiet, STDERR_FILENO);
            // The server picks a free display and writes its number to the descriptor given.
            ::execlp("Xvfb", "Xvfb", "-displayfd", "1", "-screen", "0", "1024x768x24", "-nolisten", "tcp",
                     nullptr);
            ::_exit(127);
        }
        ::close(output[1]);
        std::unique_ptr<XServer> server(new XServer(pid));
        std::string number;
        pollfd readable{output[0], POLLIN, 0};
        char c = 0;
        while (::poll(&readable, 1, 10000) == 1 && ::read(output[0], &c, 1) == 1 && c != '\n')
            number += c;
        ::close(output[0]);
        if (number.empty()) {
            *why = "Xvfb did not start";
            return nullptr;
        }
        server->display_ = ":" + number;
        return server;
    }

    ~XServer() { kill(); }

    const std::string& display() const { return display_; }

    void kill()
    {
        if (pid_ <= 0)
            return;
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        pid_ = 0;
    }

private:
    explicit XServer(pid_t pid) : pid_(pid) {}

    pid_t pid_;
    std::string display_;
};

// Finds the game's window on the display and types into it as a keyboard would.
class XClient {
public:
    explicit XClient(const std::string& display) : display_(XOpenDisplay(display.c_str())) {}
    ~XClient()
    {
        if (display_)
            XCloseDisplay(display_);
    }

    // Waits until the process `pid` shows `count` windows; the first found takes the keys.
    bool waitForWindowsOf(pid_t pid, size_t count = 1)
    {
        const auto giveUpAt = Clock::now() + kGenerousWait;
        while (display_ && Clock::now() < giveUpAt) {
            std::vector<Window> windows;
            windowsOf(DefaultRootWindow(display_), pid, windows);
            if (windows.size() >= count) {
                window_ = windows.front();
                return true;
            }
            std::this_thread::sleep_for(milliseconds(5));
        }
        return false;
    }

    // A key by its X name: "r", "F10", "Return".
    void type(const char* name)
    {
        XEvent event{};
        event.xkey.display = display_;
        event.xkey.window = window_;
        event.xkey.root = DefaultRootWindow(display_);
        event.xkey.same_screen = True;
        event.xkey.keycode = XKeysymToKeycode(display_, XStringToKeysym(name));
        event.xkey.type = KeyPress;
        XSendEvent(display_, window_, True, KeyPressMask, &event);
        event.xkey.type = KeyRelease;
        XSendEvent(display_, window_, True, KeyReleaseMask, &event);
        XFlush(display_);
    }

private:
    void windowsOf(Window parent, pid_t pid, std::vector<Window>& found) const
    {
        if (ownedBy(parent, pid)) {
            XWindowAttributes attributes;
            if (XGetWindowAttributes(display_, parent, &attributes) && attributes.map_state == IsViewable)
                found.push_back(parent);
        }
        Window root = 0;
        Window grandParent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(display_, parent, &root, &grandParent, &children, &count))
            return;
        for (unsigned int i = 0; i < count; ++i)
            windowsOf(children[i], pid, found);
        if (children)
            XFree(children);
    }

    bool ownedBy(Window window, pid_t pid) const
    {
        const Atom pidAtom = XInternAtom(display_, "_NET_WM_PID", True);
        if (pidAtom == None)
            return false;
        Atom type = None;
        int format = 0;
        unsigned long items = 0;
        unsigned long left = 0;
        unsigned char* data = nullptr;
        const bool owned = XGetWindowProperty(display_, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format,
                                              &items, &left, &data) == Success &&
                           data && items == 1 && *reinterpret_cast<long*>(data) == pid;
        if (data)
            XFree(data);
        return owned;
    }

    Display* display_;
    Window window_ = 0;
};

// What the game is doing when the display goes away, and how long after the window shows (or
// after the key, if any) that is: the invitation starts half a second after the window shows and
// lasts about 0.9 s; a new game's melody starts 0.8 s after its key; its time limit runs out three
// seconds after the melody, and the buzzer then sounds for about 2.4 s.
// The about box is opened from the menu bar by keyboard, after the invitation.
struct LossMoment {
    const char* name;
    std::vector<const char*> keys;
    milliseconds after;
    size_t windows = 1;  // shown by the game by then
};

const LossMoment kLossMoments[] = {
    {"invitation", {}, milliseconds(900)},
    {"melody", {"r"}, milliseconds(900)},
    {"buzzer", {"r"}, milliseconds(5000)},
    {"idle", {}, milliseconds(2500)},
    {"about_box", {"F10", "Right", "Return"}, milliseconds(0), 2},
};

void PrintTo(const LossMoment& moment, std::ostream* out)
{
    *out << moment.name;
}

class DisplayLoss : public testing::TestWithParam<LossMoment> {};

TEST_P(DisplayLoss, EndsWithStatusOneAndOneLineNeverAnAbort)
{
    std::string why;
    auto server = XServer::start(&why);
    if (!server)
        GTEST_SKIP() << why;
    QTemporaryDir configHome;
    QTemporaryDir runtimeDirectory;  // private, as a desktop session's
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("DISPLAY", QString::fromStdString(server->display()));
    environment.insert("QT_QPA_PLATFORM", "xcb");
    environment.insert("ALSOFT_DRIVERS", "null");
    environment.insert("XDG_CONFIG_HOME", configHome.path());
    environment.insert("XDG_RUNTIME_DIR", runtimeDirectory.path());
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(VINDREL_PROGRAM), {});
    ASSERT_TRUE(program.waitForStarted());

    {
        const pid_t pid = pid_t(program.processId());
        XClient client(server->display());
        ASSERT_TRUE(client.waitForWindowsOf(pid)) << "the game's window never showed";
        if (GetParam().windows > 1)
            std::this_thread::sleep_for(milliseconds(2500));  // the invitation ignores the menu's commands
        for (const char* key : GetParam().keys)
            client.type(key);
        ASSERT_TRUE(client.waitForWindowsOf(pid, GetParam().windows)) << "the dialog never showed";
        std::this_thread::sleep_for(GetParam().after);
    }
    server->kill();

    ASSERT_TRUE(program.waitForFinished(int(std::chrono::milliseconds(kGenerousWait).count())));
    const QString errors = QString::fromLocal8Bit(program.readAllStandardError());
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << qPrintable(errors);
    EXPECT_EQ(program.exitCode(), 1) << qPrintable(errors);
    // The platform plugin may warn about what it was doing when the server went (a shared-memory
    // image for a dialog, say); that is the toolkit's, not the game's.
    QStringList lines = errors.split('\n', Qt::SkipEmptyParts);
    lines.removeIf([](const QString& line) { return line.startsWith(QLatin1String("qt.qpa.")); });
    EXPECT_EQ(lines.size(), 1) << qPrintable(errors);
    EXPECT_FALSE(errors.contains(QLatin1String("Assertion"))) << qPrintable(errors);
}

INSTANTIATE_TEST_SUITE_P(Moments, DisplayLoss, testing::ValuesIn(kLossMoments),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
