// The real program in a real Wayland session (sway, headless) as a player meets it on a current
// desktop: it runs natively, shows its board at its own size and invites to play, takes a key,
// and ends with status 0 when the compositor closes its window. Skipped where sway cannot start.
#include "app/StartupAssets.h"
#include "board/ButtonPositions.h"
#include "tests/support/ProcStats.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <pwd.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// Each state comes within a second or two on an idle machine; two busy loops beside the test
// slow the software-rendering compositor down many times over.
constexpr auto kGenerousWait = 40s;

bool waitFor(const std::function<bool()>& condition, Clock::duration limit = kGenerousWait)
{
    const auto giveUpAt = Clock::now() + limit;
    while (!condition()) {
        if (Clock::now() > giveUpAt)
            return false;
        QThread::msleep(10);
    }
    return true;
}

// The board picture and its lit lamps, as the game draws them.
const BoardPictures& boardPictures()
{
    static const BoardPictures pictures = [] {
        BoardPictures loaded = startLoadingBoardPictures(AssetPaths::compiledIn()).get().pictures;
        loaded.composeLitLamps();
        return loaded;
    }();
    return pictures;
}

QRect lampSquare(Tone tone)
{
    return {ButtonPositions[tone].x, ButtonPositions[tone].y, kLampSize, kLampSize};
}

bool inALampSquare(QPoint point)
{
    for (Tone tone = 0; tone < kToneCount; ++tone)
        if (lampSquare(tone).contains(point))
            return true;
    return false;
}

// Mean difference per channel between `area` of `picture` and the screen from `at` on; with
// `exceptLamps`, the lamp squares of the board are left out.
double difference(const QImage& screen, QPoint at, const QImage& picture, QRect area, bool exceptLamps = false)
{
    if (!screen.rect().contains(QRect(at, area.size())))
        return 255;
    long sum = 0;
    long count = 0;
    for (int y = area.top(); y <= area.bottom(); y += 2) {
        for (int x = area.left(); x <= area.right(); x += 2) {
            if (exceptLamps && inALampSquare({x, y}))
                continue;
            const QRgb seen = screen.pixel(at + QPoint(x, y) - area.topLeft());
            const QRgb drawn = picture.pixel(x, y);
            sum += std::abs(qRed(seen) - qRed(drawn)) + std::abs(qGreen(seen) - qGreen(drawn)) +
                   std::abs(qBlue(seen) - qBlue(drawn));
            ++count;
        }
    }
    return count ? double(sum) / double(3 * count) : 255;
}

// Whether the board picture shows with its top-left corner at `at` of the screen.
bool boardShown(const QImage& screen, QPoint at)
{
    return difference(screen, at, boardPictures().board, QRect(0, 0, 512, 512), true) < 6;
}

// The lamps that look lit on the board at `at`.
std::vector<Tone> litLamps(const QImage& screen, QPoint at)
{
    std::vector<Tone> lit;
    for (Tone tone = 0; tone < kToneCount; ++tone) {
        const QRect square = lampSquare(tone);
        const QPoint onScreen = at + square.topLeft();
        const double toLit = difference(screen, onScreen, boardPictures().litSquare(tone), QRect(0, 0, 32, 32));
        const double toDark = difference(screen, onScreen, boardPictures().board, square);
        if (toLit < toDark)
            lit.push_back(tone);
    }
    return lit;
}

// How many threads of `pid` play a sequence of lamps and sounds: one from the sequence's start
// to its last step, none in between.
int playbackThreads(qint64 pid)
{
    return int(threadIdsNamed(pid_t(pid), "vindrel-play").size());
}

QString findProgram(const char* name)
{
    return QStandardPaths::findExecutable(QString::fromLatin1(name));
}

// A headless sway of its own, with a virtual keyboard on its seat. Sway refuses to run as root:
// under root, it and the game run as the user 'nobody'.
class SwaySession {
public:
    // Empty when the session is running, else why it cannot run.
    QString start()
    {
        for (const char* tool : {"sway", "swaymsg", "grim", "wtype"})
            if (findProgram(tool).isEmpty())
                return QStringLiteral("%1 is not installed (scripts/install-deps installs it)").arg(tool);
        if (!runtime_.isValid())
            return QStringLiteral("no temporary directory");
        if (::geteuid() == 0) {
            const passwd* nobody = ::getpwnam("nobody");
            if (!nobody || findProgram("setpriv").isEmpty())
                return QStringLiteral("running as root, with no user 'nobody' or no setpriv to become it");
            // The change of user clears the signal on the test's end; setpriv sets it again.
            user_ = {QStringLiteral("--reuid=%1").arg(nobody->pw_uid), QStringLiteral("--regid=%1").arg(nobody->pw_gid),
                     QStringLiteral("--clear-groups"), QStringLiteral("--pdeathsig=SIGTERM")};
            if (::chown(qPrintable(runtime_.path()), nobody->pw_uid, nobody->pw_gid) != 0)
                return QStringLiteral("cannot hand the runtime directory to 'nobody'");
        }
        QFile::setPermissions(runtime_.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

        const QString config = runtime_.filePath(QStringLiteral("sway.conf"));
        QFile configFile(config);
        if (!configFile.open(QIODevice::WriteOnly))
            return QStringLiteral("cannot write sway's configuration");
        // The screen a window manager forced the game to fill, in the case it was seen. No title
        // bars or borders, so that the screen shows the window's client area alone.
        configFile.write("output HEADLESS-1 resolution 1024x768\nxwayland disable\n"
                         "default_border none\ndefault_floating_border none\n");
        configFile.close();
        QFile::setPermissions(config, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther);

        QProcessEnvironment environment;
        environment.insert(QStringLiteral("WLR_BACKENDS"), QStringLiteral("headless"));
        // No real input devices: the keyboard is a virtual one, kept on the seat below.
        environment.insert(QStringLiteral("WLR_LIBINPUT_NO_DEVICES"), QStringLiteral("1"));
        environment.insert(QStringLiteral("WLR_RENDERER"), QStringLiteral("pixman"));
        sway_.setProcessEnvironment(baseEnvironment(environment));
        sway_.setStandardOutputFile(QProcess::nullDevice());
        sway_.setStandardErrorFile(runtime_.filePath(QStringLiteral("sway.log")));
        startAsUser(sway_, findProgram("sway"), {QStringLiteral("-c"), config});
        const bool up = waitFor([this] {
            return sway_.state() != QProcess::Running || (!socket(QStringLiteral("wayland-[0-9]*")).isEmpty() &&
                                                        !socket(QStringLiteral("sway-ipc.*.sock")).isEmpty());
        });
        if (!up || sway_.state() != QProcess::Running)
            return QStringLiteral("sway did not start (%1, status %2): ").arg(sway_.errorString()).arg(sway_.exitCode()) + swayLog();
        display_ = socket(QStringLiteral("wayland-[0-9]*"));
        ipc_ = runtime_.filePath(socket(QStringLiteral("sway-ipc.*.sock")));
        if (!waitFor([this] { return run(QStringLiteral("swaymsg"), {QStringLiteral("-t"), QStringLiteral("get_version")}); }))
            return QStringLiteral("sway does not answer: ") + swayLog();

        // Without a keyboard on the seat the window is never given keyboard focus; a keyboard that
        // came and went with each key would lose the key.
        keyboard_.setProcessEnvironment(baseEnvironment());
        endWithTheTest(keyboard_);
        keyboard_.start(findProgram("wtype"), {QStringLiteral("-s"), QStringLiteral("3600000")});
        if (!waitFor([this] { return tool(QStringLiteral("swaymsg"), {QStringLiteral("-t"), QStringLiteral("get_inputs")})
                                         .value_or(QByteArray())
                                         .contains("keyboard"); }))
            return QStringLiteral("no virtual keyboard on sway's seat");
        return {};
    }

    ~SwaySession()
    {
        for (QProcess* process : {&keyboard_, &sway_}) {
            if (process->state() == QProcess::NotRunning)
                continue;
            process->terminate();
            if (!process->waitForFinished(5000)) {
                process->kill();
                process->waitForFinished(5000);
            }
        }
    }

    // Copies the program where the session's user can run it, whoever owns the build tree.
    bool installProgram()
    {
        program_ = runtime_.filePath(QStringLiteral("vindrel"));
        return QFile::copy(QStringLiteral(VINDREL_PROGRAM), program_) &&
               QFile::setPermissions(program_, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                   QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
    }

    // Starts the program in the session, with nothing telling it which platform to use: as on a
    // desktop, it picks one itself.
    void startGame(QProcess& game)
    {
        QProcessEnvironment extra;
        extra.insert(QStringLiteral("ALSOFT_DRIVERS"), QStringLiteral("null"));
        passSanitizerSettings(extra);
        game.setProcessEnvironment(baseEnvironment(extra));
        game.setStandardOutputFile(QProcess::nullDevice());
        game.setStandardErrorFile(runtime_.filePath(QStringLiteral("game.log")));
        startAsUser(game, program_, {});
    }

    QString gameLog() const { return readLog(QStringLiteral("game.log")); }

    // What a tool printed, if it succeeded. Only sway refuses root: the tools run as the test does,
    // without the cost of a change of user on each screenshot.
    std::optional<QByteArray> tool(const QString& name, const QStringList& arguments)
    {
        QProcess process;
        process.setProcessEnvironment(baseEnvironment());
        process.start(findProgram(qPrintable(name)), arguments);
        if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
            process.kill();
            process.waitForFinished();
            lastError_ = name + QStringLiteral(": ") + QString::fromLocal8Bit(process.readAllStandardError());
            return std::nullopt;
        }
        return process.readAllStandardOutput();
    }
    bool run(const QString& name, const QStringList& arguments) { return tool(name, arguments).has_value(); }
    // What the last tool that failed said.
    std::string lastError() const { return lastError_.toStdString(); }

    // The game's window as sway keeps it, if it has one.
    std::optional<QJsonObject> gameWindow()
    {
        const QJsonDocument tree =
            QJsonDocument::fromJson(tool(QStringLiteral("swaymsg"), {QStringLiteral("-t"), QStringLiteral("get_tree")})
                                        .value_or(QByteArray()));
        return findView(tree.object());
    }

    // The screen within `area`, as a picture.
    QImage screenshot(QRect area)
    {
        const QString geometry =
            QStringLiteral("%1,%2 %3x%4").arg(area.x()).arg(area.y()).arg(area.width()).arg(area.height());
        return QImage::fromData(tool(QStringLiteral("grim"), {QStringLiteral("-t"), QStringLiteral("ppm"),
                                                              QStringLiteral("-g"), geometry, QStringLiteral("-")})
                                    .value_or(QByteArray()),
                                "PPM");
    }

private:
    QProcessEnvironment baseEnvironment(const QProcessEnvironment& extra = {}) const
    {
        QProcessEnvironment environment;
        environment.insert(QStringLiteral("PATH"), qEnvironmentVariable("PATH", QStringLiteral("/usr/bin:/bin")));
        environment.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
        environment.insert(QStringLiteral("HOME"), runtime_.path());
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime_.path());
        environment.insert(QStringLiteral("XDG_SESSION_TYPE"), QStringLiteral("wayland"));
        if (!display_.isEmpty())
            environment.insert(QStringLiteral("WAYLAND_DISPLAY"), display_);
        if (!ipc_.isEmpty())
            environment.insert(QStringLiteral("SWAYSOCK"), ipc_);
        environment.insert(extra);
        return environment;
    }

    // A sanitized build's settings reach the game too, with its leak suppressions copied where
    // the session's user can read them.
    void passSanitizerSettings(QProcessEnvironment& environment) const
    {
        if (qEnvironmentVariableIsSet("UBSAN_OPTIONS"))
            environment.insert(QStringLiteral("UBSAN_OPTIONS"), qEnvironmentVariable("UBSAN_OPTIONS"));
        // Mesa's EGL, which Qt's Wayland platform starts, keeps a buffer allocated by a driver it has
        // unloaded by the exit: only the slow, whole stack of the allocation names it.
        if (qEnvironmentVariableIsSet("ASAN_OPTIONS"))
            environment.insert(QStringLiteral("ASAN_OPTIONS"),
                               qEnvironmentVariable("ASAN_OPTIONS") + QStringLiteral(":fast_unwind_on_malloc=0"));
        if (!qEnvironmentVariableIsSet("ASAN_OPTIONS") && !qEnvironmentVariableIsSet("LSAN_OPTIONS"))
            return;
        // Qt's Wayland platform leaves a few of the Wayland library's objects at exit, and Mesa's.
        QByteArray suppressions = "leak:libwayland-client.so\nleak:libEGL_mesa.so\n";
        QStringList options;
        static const QString kSuppressions = QStringLiteral("suppressions=");
        for (const QString& option : qEnvironmentVariable("LSAN_OPTIONS").split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
            if (!option.startsWith(kSuppressions)) {
                options << option;
                continue;
            }
            QFile given(option.mid(kSuppressions.size()));
            if (given.open(QIODevice::ReadOnly))
                suppressions.prepend(given.readAll() + '\n');
        }
        QFile copy(runtime_.filePath(QStringLiteral("lsan.supp")));
        if (copy.open(QIODevice::WriteOnly))
            copy.write(suppressions);
        copy.close();
        copy.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
        options << kSuppressions + copy.fileName();
        environment.insert(QStringLiteral("LSAN_OPTIONS"), options.join(QLatin1Char(':')));
    }

    // A test ended by a signal or a time-out leaves no compositor or game behind.
    static void endWithTheTest(QProcess& process)
    {
        process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    }

    void startAsUser(QProcess& process, const QString& program, const QStringList& arguments) const
    {
        endWithTheTest(process);
        if (user_.isEmpty())
            process.start(program, arguments);
        else
            process.start(findProgram("setpriv"), user_ + QStringList{QStringLiteral("--"), program} + arguments);
        process.waitForStarted();
    }

    QString socket(const QString& pattern) const
    {
        const QStringList found =
            QDir(runtime_.path()).entryList({pattern}, QDir::System | QDir::Files | QDir::Hidden, QDir::Name);
        for (const QString& name : found)
            if (!name.endsWith(QLatin1String(".lock")))
                return name;
        return {};
    }

    QString readLog(const QString& name) const
    {
        QFile log(runtime_.filePath(name));
        return log.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(log.readAll()).right(2000) : QString();
    }
    QString swayLog() const { return readLog(QStringLiteral("sway.log")); }

    static std::optional<QJsonObject> findView(const QJsonObject& node)
    {
        if (node.value(QLatin1String("app_id")).toString() == QLatin1String("vindrel"))
            return node;
        for (const char* children : {"nodes", "floating_nodes"})
            for (const QJsonValue& child : node.value(QLatin1String(children)).toArray())
                if (auto found = findView(child.toObject()))
                    return found;
        return std::nullopt;
    }

    QTemporaryDir runtime_;
    QStringList user_;
    QString program_;
    QString display_;
    QString ipc_;
    QProcess sway_;
    QProcess keyboard_;
    QString lastError_;
};

QRect rectOf(const QJsonValue& value)
{
    const QJsonObject rect = value.toObject();
    return {rect.value(QLatin1String("x")).toInt(), rect.value(QLatin1String("y")).toInt(),
            rect.value(QLatin1String("width")).toInt(), rect.value(QLatin1String("height")).toInt()};
}

// The window's client area on the screen, without what sway draws around it.
QRect clientArea(const QJsonObject& view)
{
    const QRect outer = rectOf(view.value(QLatin1String("rect")));
    const QRect inner = rectOf(view.value(QLatin1String("window_rect")));
    return inner.translated(outer.topLeft());
}

class WaylandSession : public testing::Test {
protected:
    void SetUp() override
    {
        const QString why = session_.start();
        if (!why.isEmpty())
            GTEST_SKIP() << "no Wayland session: " << why.toStdString();
        ASSERT_TRUE(session_.installProgram()) << "cannot copy " VINDREL_PROGRAM;
    }

    void TearDown() override
    {
        if (game_.state() != QProcess::NotRunning) {
            game_.kill();
            game_.waitForFinished();
        }
    }

    // Starts the game and waits for its window; empty if none came.
    QRect startGameWindow()
    {
        session_.startGame(game_);
        QRect client;
        waitFor([&] {
            const auto view = session_.gameWindow();
            if (view)
                client = clientArea(*view);
            return view.has_value() || game_.state() == QProcess::NotRunning;
        });
        return client;
    }

    SwaySession session_;
    QProcess game_;
};

TEST_F(WaylandSession, RunsNativelyInvitesTakesAKeyAndEndsWhenTheCompositorClosesIt)
{
    const QRect client = startGameWindow();
    ASSERT_FALSE(client.isNull()) << "no window; the game said: " << session_.gameLog().toStdString();
    const QJsonObject view = *session_.gameWindow();
    // A Wayland client of its own, not one through XWayland.
    EXPECT_EQ(view.value(QLatin1String("shell")).toString(), QStringLiteral("xdg_shell"));
    // The board's 512 x 512 and the menu bar above it.
    EXPECT_EQ(client.size(), QSize(512, 531));
    const QPoint board(0, 19);  // in the client area
    const auto screen = [&] { return session_.screenshot(client); };
    ASSERT_TRUE(waitFor([&] { return boardShown(screen(), board); })) << "the board is not painted";

    // The lamps light one after another while the invitation plays. A screenshot takes longer
    // than a lamp stays lit under load: an invitation seen as fewer than two lamps is waited out
    // and the next one, nine seconds later, watched. Lamps seen seconds apart belong to two
    // invitations, however slowly the screenshots came.
    const qint64 pid = game_.processId();
    std::vector<std::vector<Tone>> invitations;
    bool playing = false;
    auto lastSeen = Clock::now();
    const bool invited = waitFor([&] {
        const bool started = playbackThreads(pid) > 0 && !playing;
        playing = playbackThreads(pid) > 0;
        if (!playing)
            return !invitations.empty() && invitations.back().size() >= 2;
        const auto shot = Clock::now();
        const std::vector<Tone> lit = litLamps(screen(), board);
        if (lit.size() != 1)
            return false;
        if (started || invitations.empty() || shot - lastSeen > 3s)
            invitations.emplace_back();
        lastSeen = Clock::now();
        std::vector<Tone>& seen = invitations.back();
        if (seen.empty() || seen.back() != lit.front())
            seen.push_back(lit.front());
        return false;
    }, 90s);
    ASSERT_TRUE(invited) << "lamps seen lit: " << testing::PrintToString(invitations);
    for (const std::vector<Tone>& seen : invitations)
        EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end())) << testing::PrintToString(invitations);

    // New game 1: the melody starts playing at once, while the next invitation is nine seconds away.
    ASSERT_TRUE(session_.run(QStringLiteral("wtype"), {QStringLiteral("q")})) << session_.lastError();
    const auto keyTyped = Clock::now();
    ASSERT_TRUE(waitFor([&] { return playbackThreads(pid) == 1; }, 20s)) << "nothing played after the key";
    EXPECT_LT(Clock::now() - keyTyped, 5s);

    // The compositor closes the window in the middle of the game.
    ASSERT_TRUE(session_.run(QStringLiteral("swaymsg"), {QStringLiteral("[app_id=vindrel] kill")}))
        << session_.lastError();
    const auto closed = Clock::now();
    ASSERT_TRUE(game_.waitForFinished(30000)) << "still running after the window was closed";
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - closed);
    // A sanitized build checks the whole heap for leaks on its way out, which takes seconds more.
    EXPECT_LT(took, qEnvironmentVariableIsSet("ASAN_OPTIONS") ? 15s : 5s) << took.count() << " ms";
    EXPECT_EQ(game_.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(game_.exitCode(), 0) << session_.gameLog().toStdString();
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
