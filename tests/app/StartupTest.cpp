/*
 * Checks how the program starts: its command line, its need for a display, its pictures and
 * sounds, and the pause before the invitation. Some tests run the real program as a child process
 * and judge its exit status and output; others call the parser or the display check directly, or
 * build the application inside the test. The in-process start-up tests depend on order, because
 * the window paints, the sounds load and the invitation comes only as the event loop runs. Watches
 * and logs are therefore attached before the first wait.
 */
#include "AppTestSupport.h"

#include "app/CommandLine.h"
#include "platform/system/DisplayCheck.h"
#include "tests/sound/SteppingClock.h"

#include <QMenuBar>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace {

// How the real program ended and what it printed.
struct ProgramRun {
    int exitCode;
    QString out;
    QString err;
};

// Starts the real program with `arguments`, the variables in `unset` removed
// from its environment.
void startProgram(QProcess& program, const QStringList& arguments, const QStringList& unset)
{
    // Starts from the test's own environment, so whatever is not named in `unset` reaches the
    // program, the choice of platform included. It must be set before start() to take effect.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const QString& name : unset)
        environment.remove(name);
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(VINDREL_PROGRAM), arguments);
}

// Runs the real program to its end.
ProgramRun runProgram(const QStringList& arguments, const QStringList& unset = {}, int timeoutMs = 10000)
{
    QProcess program;
    startProgram(program, arguments, unset);
    // A timeout is recorded as a failure but does not stop the caller, which still gets whatever
    // was printed so far.
    EXPECT_TRUE(program.waitForFinished(timeoutMs));
    return {program.exitCode(), QString::fromLocal8Bit(program.readAllStandardOutput()),
            QString::fromLocal8Bit(program.readAllStandardError())};
}

TEST(CommandLine, HelpVersionAndUnknownArguments)
{
    const ProgramRun help = runProgram({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.startsWith("Usage: vindrel"));

    const ProgramRun version = runProgram({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out, QStringLiteral("vindrel " VINDREL_VERSION "\n"));

    const ProgramRun unknown = runProgram({"--fullscreen"});
    EXPECT_EQ(unknown.exitCode, 2);
    // One newline means one line: a refusal must not print the whole usage text.
    EXPECT_EQ(unknown.err.count('\n'), 1);
    EXPECT_TRUE(unknown.err.contains("--fullscreen"));
}

// One command line and what the parser should make of it. `platform` stays empty unless the
// arguments choose one, and `mentioned` is used for refusals alone.
struct ArgumentsCase {
    const char* name;
    std::vector<std::string> arguments;
    CommandLineRequest::Action action;
    std::string platform;
    std::string mentioned;  // what the one line of a refusal names
};

TEST(CommandLine, TheToolkitsOwnOptionsAreAcceptedAndOthersRefused)
{
    using Action = CommandLineRequest::Action;
    // The refusals cover different causes: an unknown option, also after a known one, a stray file
    // name, an option at the end without its value, a flag given a value, and --help in company.
    // "-reverse=1" must be named whole, not as "-reverse".
    const ArgumentsCase cases[] = {
        {"no arguments", {}, Action::RunGame, "", ""},
        {"session manager restart", {"-session", "1a2b3c"}, Action::RunGame, "", ""},
        {"two dashes", {"--session", "1a2b3c"}, Action::RunGame, "", ""},
        {"platform", {"-platform", "offscreen"}, Action::RunGame, "offscreen", ""},
        {"platform with options", {"-platform", "xcb:nograb"}, Action::RunGame, "xcb:nograb", ""},
        {"style", {"-style", "Fusion"}, Action::RunGame, "", ""},
        {"style after =", {"-style=Fusion"}, Action::RunGame, "", ""},
        {"style sheet", {"-stylesheet", "a.qss"}, Action::RunGame, "", ""},
        {"display and geometry", {"-display", ":0", "-geometry", "600x600+10+10"}, Action::RunGame, "", ""},
        {"window geometry, title and icon",
         {"-qwindowgeometry", "+0+0", "-qwindowtitle", "T", "-qwindowicon", "i.png"},
         Action::RunGame,
         "",
         ""},
        {"flags", {"-reverse", "-widgetcount", "-nograb", "-sync"}, Action::RunGame, "", ""},
        {"plugin paths and theme",
         {"-platformpluginpath", "/p", "-platformtheme", "gtk3", "-plugin", "evdevtouch"},
         Action::RunGame,
         "",
         ""},
        {"QML debugger", {"-qmljsdebugger=port:1234"}, Action::RunGame, "", ""},
        {"help", {"--help"}, Action::PrintHelp, "", ""},
        {"short help", {"-h"}, Action::PrintHelp, "", ""},
        {"version", {"--version"}, Action::PrintVersion, "", ""},
        {"unknown option", {"--fullscreen"}, Action::Fail, "", "--fullscreen"},
        {"unknown after a known one", {"-style", "Fusion", "-x"}, Action::Fail, "", "-x"},
        {"a file name", {"melody.txt"}, Action::Fail, "", "melody.txt"},
        {"a value missing", {"-session"}, Action::Fail, "", "-session"},
        {"a flag given a value", {"-reverse=1"}, Action::Fail, "", "-reverse=1"},
        {"help with more", {"--help", "-x"}, Action::Fail, "", "--help"},
    };
    for (const ArgumentsCase& c : cases) {
        SCOPED_TRACE(c.name);
        const CommandLineRequest request = parseCommandLine(c.arguments);
        EXPECT_EQ(request.action, c.action);
        EXPECT_EQ(request.platform, c.platform);
        if (c.action == Action::Fail) {
            EXPECT_EQ(std::count(request.message.begin(), request.message.end(), '\n'), 1);
            // The quotes are part of the search, so "-x" is found as the argument itself and not
            // inside a longer word.
            EXPECT_NE(request.message.find("'" + c.mentioned + "'"), std::string::npos) << request.message;
        }
    }
}

// The program started with `arguments` opens its window and keeps running;
// a refusal would have ended it at once.
void expectRunsWith(const QStringList& arguments, const QStringList& unset = {})
{
    SCOPED_TRACE(arguments.join(' ').toStdString());
    QProcess program;
    startProgram(program, arguments, unset);
    ASSERT_TRUE(program.waitForStarted(10000));
    // Here a false result is the good one: after three seconds the program is still running. If it
    // has ended, its error output goes into the failure message.
    EXPECT_FALSE(program.waitForFinished(3000)) << program.readAllStandardError().toStdString();
    // The game would not end by itself. The second wait lets the process finish before its
    // QProcess is destroyed.
    program.kill();
    program.waitForFinished(10000);
}

TEST(CommandLine, TheRealProgramTakesTheToolkitsOptions)
{
    expectRunsWith({"-session", "1a2b3c"});
    expectRunsWith({"-style", "Fusion", "-reverse"});
    // Chosen on the command line, the headless platform needs no display either.
    expectRunsWith({"-platform", "offscreen"}, {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"});
}

TEST(CommandLine, WithoutADisplayOneClearLineAndStatusOne)
{
    // All three variables have to go: an inherited QT_QPA_PLATFORM=offscreen would let the program
    // run without a display.
    const ProgramRun run = runProgram({}, {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, QStringLiteral("vindrel: a graphical display is needed "
                                      "(neither DISPLAY nor WAYLAND_DISPLAY is set)\n"));
}

// Display 987 has no socket here. A local display whose socket is missing is
// reported before the toolkit aborts on it; a remote or unusual one is left to
// the toolkit.
TEST(CommandLine, OnlyALocalXDisplayIsCheckedForItsSocket)
{
    struct DisplayCase {
        const char* display;
        bool reported;
    };
    // Checked are an empty host or "unix", then a colon, a number and optionally a dot with a
    // screen number. ":987." lacks the screen number and "987" the colon, so neither is reported.
    const DisplayCase cases[] = {
        {":987", true},       {":987.0", true},         {"unix:987", true},
        {"unix:987.1", true}, {"otherhost:987", false}, {"otherhost:987.0", false},
        {":987x", false},     {":987.", false},         {":", false},
        {"unix", false},      {"987", false},
    };
    // A null result means the variable was unset, an empty one that it was set to nothing. The
    // difference decides below whether it is put back.
    const QByteArray wayland = qgetenv("WAYLAND_DISPLAY");
    // Taken away so that the result depends on the display passed in, not on the session the test
    // runs in.
    qunsetenv("WAYLAND_DISPLAY");
    for (const DisplayCase& c : cases) {
        SCOPED_TRACE(c.display);
        const auto reason = missingDisplayReason("xcb", c.display);
        EXPECT_EQ(reason.has_value(), c.reported);
        if (reason) {
            EXPECT_EQ(*reason, std::string("a graphical display is needed (cannot reach display ") + c.display + ")");
        }
    }
    if (!wayland.isNull())
        qputenv("WAYLAND_DISPLAY", wayland);
}

TEST(Startup, MissingPicturesAndSoundsAreReportedAndTheGameStillRuns)
{
    // A copy of the real paths with two broken: the board's picture and the third tone, index 2,
    // which is the one flashed at the end.
    AssetPaths paths = AssetPaths::compiledIn();
    paths.board = QStringLiteral(":/no/such/board");
    paths.tones[2] = QStringLiteral(":/no/such/tone");

    QSettings(QStringLiteral("Quarnsoft"), QStringLiteral("Vindrel")).clear();
    CGameApp app;
    app.InitInstance(paths);
    // The sounds are read once the board is on the screen.
    ASSERT_TRUE(waitUntil([&] { return app.startupProblems().size() == 2; }, 5000));
    const QStringList problems = app.startupProblems();
    // One report for each missing file: together with the size of 2 above, nothing is reported
    // twice and nothing else is.
    EXPECT_TRUE(problems.filter(":/no/such/board").size() == 1);
    EXPECT_TRUE(problems.filter(":/no/such/tone").size() == 1);

    // The plain board shows its pads in their colours around the dark lamps, and the silent tone
    // keeps the lamp lit for its time.
    CMainFrame* frame = app.mainFrame();
    const QImage board = frame->board()->grab().toImage();
    ASSERT_EQ(board.size(), QSize(512, 512));
    // Each centre is its square's corner plus 16 both ways, (184, 180) giving (200, 196).
    // `outward` leads 60 pixels diagonally from there into the pad, here to (140, 136). The hue
    // ranges do not overlap, so swapped pads would fail.
    const struct {
        const char* name;
        QPoint lampCentre;  // of the lamp squares at (184, 180), (185, 304), (309, 303), (308, 179)
        QPoint outward;
        int hueFrom, hueTo;
    } pads[] = {
        {"top-left, yellow", {200, 196}, {-60, -60}, 45, 65},
        {"bottom-left, blue", {201, 320}, {-60, 60}, 190, 240},
        {"bottom-right, orange", {325, 319}, {60, 60}, 15, 44},
        {"top-right, red", {324, 195}, {60, -60}, 0, 14},
    };
    for (const auto& pad : pads) {
        SCOPED_TRACE(pad.name);
        const QColor colour = board.pixelColor(pad.lampCentre + pad.outward);
        EXPECT_GE(colour.hue(), pad.hueFrom);
        EXPECT_LE(colour.hue(), pad.hueTo);
        // A grey has no real hue, so the hue checks mean something only for a clearly coloured
        // pixel.
        EXPECT_GT(colour.saturation(), 128);
        const QColor lamp = board.pixelColor(pad.lampCentre);
        EXPECT_LT(lamp.lightness(), 100) << "the lamp is dark";
    }
    QElapsedTimer clock;
    clock.start();
    // Called on the test's own thread with an empty stop token, which can never ask for a stop.
    // The call returns when the tone's time is over, so the elapsed time shows how long the lamp
    // was kept.
    frame->flashTone(2, {});
    EXPECT_GE(clock.elapsed(), 190);
    EXPECT_EQ(frame->board()->litLamp(), std::nullopt);
}

// Whether the board had its picture when it was first painted.
class FirstPaintWatch : public QObject {
public:
    // An event filter sees the paint event before the board handles it, so the picture is judged
    // as that paint will find it.
    explicit FirstPaintWatch(BoardView* board) : board_(board) { board->installEventFilter(this); }
    // Empty until the first paint, so "not painted yet" stays apart from "painted without a
    // picture".
    std::optional<bool> hadPicture;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // `!hadPicture` asks whether there is an answer yet, not whether it was false. Later
        // paints therefore cannot change the first answer.
        if (event->type() == QEvent::Paint && !hadPicture)
            hadPicture = !board_->pictures().board.isNull();
        // False passes the event on; true would swallow the paint.
        return false;
    }

private:
    BoardView* board_;
};

TEST(Startup, TheFirstPaintShowsTheBoardsPicture)
{
    QSettings(QStringLiteral("Quarnsoft"), QStringLiteral("Vindrel")).clear();
    CGameApp app;
    app.InitInstance();
    // Attached before the test runs the event loop, or the first paint could be missed.
    FirstPaintWatch watch(app.mainFrame()->board());
    ASSERT_TRUE(waitUntil([&] { return watch.hadPicture.has_value(); }, 5000));
    EXPECT_TRUE(*watch.hadPicture) << "the first frame showed the plain board";
}

TEST(Startup, NoKeyOrGameCommandActsBeforeTheInvitation)
{
    QElapsedTimer sinceStart;
    // Started before the window is made, so the time measured covers at least the whole pause.
    sinceStart.start();
    RunningGame running;
    CMainFrame* frame = running.frame();
    LampLog lamps(frame->board());

    // Nothing has run the event loop yet, so the half-second has not passed.
    for (const char key : {'q', 'r', 'c', 'f'})
        QTest::keyClick(frame, key);
    for (const int command : {32771, 32772, 32773, 32774})  // New 1, New 2, Again, Last
        frame->commandAction(command)->trigger();
    EXPECT_FALSE(running.game().busy());
    EXPECT_FALSE(running.game().inGame());
    EXPECT_EQ(running.game().length(), 0);

    // The window paints meanwhile, and the invitation plays all the same.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
    running.waitForInvitation();
    EXPECT_GE(sinceStart.elapsed(), 500) << "half a second to see the board first";
    running.waitWhileBusy();
    // Four lightings and four darkenings. The last darkening may reach the log after the game
    // stops being busy, hence the wait.
    ASSERT_TRUE(waitUntil([&] { return lamps.tones().size() == 8; }));
    EXPECT_EQ(lamps.tones(), (std::vector<int>{0, -1, 1, -1, 2, -1, 3, -1}));
    EXPECT_FALSE(running.game().inGame());
    // Still 0 after the invitation: the early keys and commands were dropped, not kept for later.
    EXPECT_EQ(running.game().length(), 0);
}

// The half second to see the board is kept on the game's own clock, to the millisecond.
TEST(Startup, TheInvitationComesHalfASecondAfterTheWindowOnTheGamesClock)
{
    // Declared before the game, so it is destroyed after it.
    SteppingClock clock;
    RunningGame running(clock);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(running.frame()));
    clock.advance(std::chrono::milliseconds(499));
    // The pause's timer has run out and looked at the clock.
    ASSERT_TRUE(waitUntil([&] { return running.app->startupPauseLooks() >= 1; }))
        << "the start-up pause never looked at the clock";
    EXPECT_TRUE(running.game().heldUntilInvitation()) << "499 ms of the 500";
    EXPECT_FALSE(running.game().busy());
    // Makes exactly 500 ms. The invitation now has to come, so the pause must look at the clock
    // again after finding it was too early.
    clock.advance(std::chrono::milliseconds(1));
    running.waitForInvitation();
}

}  // namespace
