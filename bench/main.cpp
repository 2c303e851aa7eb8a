// vindrel-bench: measures the game's figures and prints them in one table.
// It asserts nothing; each figure says how it was measured in a note below.
#include "BenchTable.h"
#include "InProcessBench.h"
#include "RealBinaryBench.h"
#include "StartupBench.h"
#include "WaveCaptureBench.h"

#include "platform/sound/SampleTime.h"

#include <QApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr char kUsage[] =
    "Usage: vindrel-bench [--game PATH] [--bare-window PATH] [--help]\n"
    "Measures the game's start-up, latencies, pace, timing, idle cost and memory and\n"
    "prints them as a table (about three minutes). Runs headless: the in-process\n"
    "figures use the current Qt platform (offscreen by default) and OpenAL Soft's\n"
    "current driver (null by default); the real program is also run under Xvfb.\n"
    "\n"
    "  --game PATH         the game to launch (default: the one built beside the bench)\n"
    "  --bare-window PATH  the bare Qt window it is compared with\n";

struct Options {
    std::string game = VINDREL_BENCH_GAME_PROGRAM;
    std::string bareWindow = VINDREL_BENCH_BARE_WINDOW_PROGRAM;
    std::string waveCaptureChild;  // set: this process is the wave-capture child
};

std::optional<Options> parseOptions(int argc, char** argv)
{
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        const bool hasValue = i + 1 < argc;
        if (argument == "--game" && hasValue)
            options.game = argv[++i];
        else if (argument == "--bare-window" && hasValue)
            options.bareWindow = argv[++i];
        else if (argument == kWaveCaptureChildOption && hasValue)
            options.waveCaptureChild = argv[++i];
        else
            return std::nullopt;
    }
    return options;
}

void progress(const char* step)
{
    std::fprintf(stderr, "vindrel-bench: %s\n", step);
}

std::string selfProgram()
{
    return QCoreApplication::applicationFilePath().toStdString();
}

// The start-up goal: the game may take this much longer than a bare window.
constexpr double kAllowedOverBare = 1.3;

void addStartup(BenchReport& report, const StartupFigures& startup)
{
    const auto game = summarize(startup.gameMs, WorstIs::Highest);
    const auto bare = summarize(startup.bareWindowMs, WorstIs::Highest);
    const auto bareWithMenuBar = summarize(startup.bareWithMenuBarMs, WorstIs::Highest);
    const std::string allowed = "≤ " + formatValue(kAllowedOverBare, 1, "") + " × bare window";
    const std::string goal = bare ? allowed + " = " + formatValue(kAllowedOverBare * bare->median, 0, "ms") : allowed;
    report.addRow(summaryRow("start-up to first painted board", game, 0, "ms", goal));
    report.addRow(summaryRow("  bare Qt window, same measure", bare, 0, "ms", "reference"));
    report.addRow(summaryRow("  bare window with a one-menu bar", bareWithMenuBar, 0, "ms",
                             "reference (text needs fonts)"));
    report.addRow(summaryRow("  ratio game / bare window, by launch", summarize(startup.ratios, WorstIs::Highest),
                             2, "", "≤ " + formatValue(kAllowedOverBare, 2, "")));
}

void addInProcess(BenchReport& report, const InProcessFigures& figures, const GapFigures& gaps)
{
    report.addRow(summaryRow("key to lamp painted", summarize(figures.keyToLampMs, WorstIs::Highest), 2, "ms",
                             "median ≤ 2 ms"));
    report.addRow(summaryRow("key to sound queued", summarize(figures.keyToSoundMs, WorstIs::Highest), 2, "ms",
                             "≤ 1 ms"));
    report.addRow(summaryRow("replay pace, " + std::to_string(kPaceMelodyLength) + " tones (ratio)",
                             summarize(figures.paceRatios, WorstIs::FarthestFromNominal, 1.0), 4, "",
                             "1.000 ± 0.005 of " + formatValue(figures.paceNominalMs, 0, "ms")));
    const double gapMs = std::chrono::duration<double, std::milli>(kGapBetweenSounds).count();
    report.addRow(summaryRow("gap between tones, audio stream",
                             summarize(gaps.audioGapMs, WorstIs::FarthestFromNominal, gapMs), 2, "ms",
                             "20 ms ± 1 ms"));
    report.addRow(summaryRow("lamp dark between tones", summarize(gaps.lampDarkMs, WorstIs::Lowest), 2, "ms",
                             "≥ 16 ms"));
    report.addRow(summaryRow("time limit, 30 ticks (ratio)",
                             summarize(figures.timeLimitRatios, WorstIs::FarthestFromNominal, 1.0), 3, "",
                             "1.00 ± 0.02 of 3.0 s"));
}

std::optional<Summary> single(const std::optional<double>& value)
{
    return value ? summarize({*value}, WorstIs::Highest) : std::nullopt;
}

void addRealBinary(BenchReport& report, const RealBinaryFigures& real)
{
    report.addRow(summaryRow("  time limit, real program (ratio)", single(real.timeLimitRatio), 3, "",
                             "1.00 ± 0.02 of 3.0 s"));
    report.addRow(summaryRow("idle CPU after a game", summarize(real.idleCpuPercent, WorstIs::Highest), 3,
                             "% core", "≤ 0.2 % of a core"));
    report.addRow(summaryRow("idle wake-ups after a game", summarize(real.idleWakeupsPerSecond, WorstIs::Highest),
                             1, "/s", "≤ 14 /s"));
    report.addRow(summaryRow("peak resident memory", single(real.peakResidentMb), 1, "MB", "≤ 45 MB"));
}

void addNotes(BenchReport& report, const RealBinaryFigures& real)
{
    const std::string launches = std::to_string(kStartupLaunches);
    const std::string presses = std::to_string(kKeyPresses);
    const std::string melody = std::to_string(kPaceMelodyLength);
    const std::string windows = std::to_string(kIdleWindows);
    report.addNote("start-up: the real program, a bare 512x512 QWidget and the same in a QMainWindow with a "
                   "one-menu bar, launched in turn " + launches + " times each after one unmeasured launch; from "
                   "just before posix_spawn to Qt's first \"Flushing\" line of the qt.widgets.painting log on the "
                   "child's stderr (the first painted window, offscreen platform).");
    report.addNote("key to lamp: " + presses + " correct keys in one Game 1 turn of a long melody, each 50 ms "
                   "after the previous gap; from the KeyPress reaching the main window (event filter) to "
                   "BoardView::lampShown after the lit lamp was painted.");
    report.addNote("key to sound: the same keys; to the return of the game's last alSourceQueueBuffers or "
                   "alSourcePlay before the lamp lit (the bench interposes both calls and passes them on to "
                   "OpenAL Soft).");
    report.addNote("replay pace: a " + melody + "-tone melody (drawn by New 1) replayed by the engine (\"Last\") "
                   "on the null driver, from the call to the last lamp painted dark, over 800 ms + the tones' "
                   "sample lengths + " + std::to_string(kPaceMelodyLength - 1) + " × 20 ms.");
    report.addNote("gaps: one " + melody + "-tone replay in a child on OpenAL Soft's wave driver (float output, "
                   "the game's 512 × 3 period); silence between tones counted in samples of the file; lamp dark "
                   "from lampShown(-1) to the next lampShown(tone).");
    report.addNote("time limit: in process, 1 run from the player's last key and " +
                   std::to_string(kTimeLimitRunsAfterReplay) + " from the end of New 1's replay, to busy "
                   "raised for the game over (checked every 1 ms); the real program's row: end of the replay "
                   "worker thread to start of the game-over worker, seen in /proc every 2 ms.");
    report.addNote("idle: the real program under Xvfb (xcb) on the null driver, a game played (New 1 typed via "
                   "XSendEvent, ended by the time limit), then " + windows + " one-second windows from 0.5 s after "
                   "the game over: CPU from each thread's /proc schedstat, wake-ups from voluntary + nonvoluntary "
                   "context switches of all threads.");
    if (real.idleCpuPercentFromStat)
        report.addNote("  cross-check, utime + stime from /proc/<pid>/stat over the idle time (10 ms ticks): " +
                       formatValue(*real.idleCpuPercentFromStat, 3, "% of a core") + ".");
    if (!real.idleThreads.empty())
        report.addNote("  wake-ups and CPU by thread over the idle time: " + real.idleThreads + ".");
    report.addNote("peak memory: VmHWM of the same real program after start-up, the invitation, the game and its "
                   "game over.");
}

void addProblems(BenchReport& report, const std::vector<std::string>& problems)
{
    for (const std::string& problem : problems)
        report.addNote("problem: " + problem);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && std::string(argv[1]) == "--help") {
        std::fputs(kUsage, stdout);
        return 0;
    }
    const auto options = parseOptions(argc, argv);
    if (!options) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    // Headless unless told otherwise, and never near the user's own best results.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("ALSOFT_DRIVERS", "null", 0);
    QTemporaryDir home;
    setenv("XDG_CONFIG_HOME", qPrintable(home.path()), 1);
    setenv("XDG_RUNTIME_DIR", qPrintable(home.path()), 1);

    QApplication::setAttribute(Qt::AA_DontUseNativeMenuBar);
    QApplication application(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);

    if (!options->waveCaptureChild.empty())
        return runWaveCaptureChild(options->waveCaptureChild);

    progress("start-up, 3 × 10 launches");
    const StartupFigures startup = measureStartup(options->game, options->bareWindow);
    progress("the real program under Xvfb: a game, then 8 s idle");
    const RealBinaryFigures real = measureRealBinaryGame(options->game);
    progress("gaps: a 100-tone replay captured with the wave driver");
    const GapFigures gaps = measureGaps(selfProgram());
    progress("in process: 2 replays of 100 tones, 200 keys, 2 time limits");
    const InProcessFigures inProcess = measureInProcess();

    BenchReport report;
    addStartup(report, startup);
    addInProcess(report, inProcess, gaps);
    addRealBinary(report, real);
    addNotes(report, real);
    addProblems(report, startup.problems);
    addProblems(report, real.problems);
    addProblems(report, gaps.problems);
    addProblems(report, inProcess.problems);
    report.print(stdout);
    return 0;
}
