#include "AppTestSupport.h"

#include <QMenuBar>
#include <QProcess>
#include <QTemporaryDir>

namespace {

// Runs the real program with the given arguments and environment changes.
struct ProgramRun {
    int exitCode;
    QString out;
    QString err;
};

ProgramRun runProgram(const QStringList& arguments, const QStringList& unset = {},
                      int timeoutMs = 10000)
{
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const QString& name : unset)
        environment.remove(name);
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(VINDREL_PROGRAM), arguments);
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
    EXPECT_EQ(unknown.err.count('\n'), 1);
    EXPECT_TRUE(unknown.err.contains("--fullscreen"));
}

TEST(CommandLine, WithoutADisplayOneClearLineAndStatusOne)
{
    const ProgramRun run =
        runProgram({}, {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, QStringLiteral("vindrel: a graphical display is needed "
                                      "(neither DISPLAY nor WAYLAND_DISPLAY is set)\n"));
}

TEST(Startup, MissingPicturesAndSoundsAreReportedAndTheGameStillRuns)
{
    AssetPaths paths = AssetPaths::compiledIn();
    paths.board = QStringLiteral(":/no/such/board");
    paths.tones[2] = QStringLiteral(":/no/such/tone");

    QSettings(QStringLiteral("Quarnsoft"), QStringLiteral("Vindrel")).clear();
    CGameApp app;
    app.InitInstance(paths);
    // The sounds are read once the board is on the screen.
    ASSERT_TRUE(waitUntil([&] { return app.startupProblems().size() == 2; }, 5000));
    const QStringList problems = app.startupProblems();
    EXPECT_TRUE(problems.filter(":/no/such/board").size() == 1);
    EXPECT_TRUE(problems.filter(":/no/such/tone").size() == 1);

    // The plain board shows, and the silent tone keeps the lamp lit for its time.
    CMainFrame* frame = app.mainFrame();
    EXPECT_FALSE(frame->board()->grab().toImage().isNull());
    QElapsedTimer clock;
    clock.start();
    frame->flashTone(2, {});
    EXPECT_GE(clock.elapsed(), 190);
    EXPECT_EQ(frame->board()->litLamp(), std::nullopt);
}

TEST(Startup, F10OpensTheGameMenu)
{
    RunningGame running;
    running.waitWhileBusy();
    QTest::keyClick(running.frame(), Qt::Key_F10);
    QApplication::processEvents();
    QMenu* gameMenu = running.frame()->menuBar()->actions().constFirst()->menu();
    EXPECT_TRUE(gameMenu->isVisible());
    gameMenu->close();
    EXPECT_EQ(running.game().length(), 0);
}

}  // namespace
