// vindrel-bench: measures the game's figures and prints them in one table, each
// beside its goal; a note below says how each was measured, and the exit status
// whether every goal held.
#include "BenchTable.h"
#include "InProcessBench.h"
#include "MemoryBench.h"
#include "Nominal.h"
#include "PulseBench.h"
#include "RealBinaryBench.h"
#include "StartupBench.h"
#include "WaveCaptureBench.h"
#include "WineBench.h"

#include <QApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr char kUsage[] =
    "Usage: vindrel-bench [--game PATH] [--bare-window PATH] [--windows-build DIR] [--only-pulse] [--only-wine] [--only-memory] [--help]\n"
    "Measures the game's start-up, latencies, pace, timing, idle cost and memory and\n"
    "prints them as a table (about twelve minutes). Runs headless: the in-process\n"
    "figures use the current Qt platform (offscreen by default) and OpenAL Soft's\n"
    "current driver (null by default); the real program is also run under Xvfb.\n"
    "\n"
    "  --game PATH         the game to launch (default: the one built beside the bench)\n"
    "  --bare-window PATH  the bare Qt window it is compared with\n"
    "  --windows-build DIR the Windows build's tree, whose game is also measured under Wine\n"
    "  --only-pulse        only the figures through a sound server (PulseAudio, PipeWire)\n"
    "  --only-wine         only the figures of the Windows build under Wine\n"
    "  --only-memory       only the account of the peak resident memory by part\n";

struct Options {
    std::string game = VINDREL_BENCH_GAME_PROGRAM;
    std::string bareWindow = VINDREL_BENCH_BARE_WINDOW_PROGRAM;
    std::string bareOpenAl = VINDREL_BENCH_BARE_OPENAL_PROGRAM;
    std::string windowsBuild;      // empty: the Windows rows are not measured
    std::string waveCaptureChild;  // set: this process is the wave-capture child
    bool pulseChild = false;       // this process is the game played through the sound server
    bool onlyPulse = false;
    bool onlyWine = false;
    bool onlyMemory = false;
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
        else if (argument == "--windows-build" && hasValue)
            options.windowsBuild = argv[++i];
        else if (argument == kWaveCaptureChildOption && hasValue)
            options.waveCaptureChild = argv[++i];
        else if (argument == kPulseChildOption)
            options.pulseChild = true;
        else if (argument == "--only-pulse")
            options.onlyPulse = true;
        else if (argument == "--only-wine")
            options.onlyWine = true;
        else if (argument == "--only-memory")
            options.onlyMemory = true;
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

// The start-up goal: the game may take this much longer than a bare window
// with a one-menu bar (the game has a menu bar too).
constexpr double kAllowedOverBare = 1.3;

double mean(const std::vector<double>& values)
{
    double sum = 0;
    for (const double value : values)
        sum += value;
    return values.empty() ? 0 : sum / double(values.size());
}

void addStartup(BenchReport& report, const StartupFigures& startup)
{
    for (const PlatformStartup& platform : startup.platforms) {
        const auto game = summarize(platform.gameMs, WorstIs::Highest);
        const auto bare = summarize(platform.bareWindowMs, WorstIs::Highest);
        const auto withMenuBar = summarize(platform.bareWithMenuBarMs, WorstIs::Highest);
        const std::string allowed = "≤ " + formatValue(kAllowedOverBare, 1, "") + " × window with menu bar";
        const double limit = withMenuBar ? kAllowedOverBare * withMenuBar->median : 0;
        report.addRow(summaryRow("start-up to first painted board, " + platform.platform, game, 0, "ms",
                                 withMenuBar ? allowed + " = " + formatValue(limit, 0, "ms") : allowed,
                                 medianAtMost(limit)));
        report.addRow(summaryRow("  bare window with a one-menu bar", withMenuBar, 0, "ms", "reference"));
        report.addRow(summaryRow("  bare Qt window, same measure", bare, 0, "ms", "information"));
        report.addRow(summaryRow("  ratio game / window with menu bar, by launch",
                                 summarize(platform.ratios, WorstIs::Highest), 2, "",
                                 "median ≤ " + formatValue(kAllowedOverBare, 2, ""), medianAtMost(kAllowedOverBare)));
        for (const auto& [milestone, ms] : platform.gamePhasesMs)
            report.addRow(summaryRow("    game: " + milestone, summarize(ms, WorstIs::Highest), 1, "ms",
                                     "from process start"));
    }
}

void addInProcess(BenchReport& report, const InProcessFigures& figures, const GapFigures& gaps)
{
    report.addRow(summaryRow("key to lamp painted", summarize(figures.keyToLampMs, WorstIs::Highest), 2, "ms",
                             "median ≤ 2 ms", medianAtMost(2.0)));
    report.addRow(summaryRow("key to sound queued", summarize(figures.keyToSoundMs, WorstIs::Highest), 2, "ms",
                             "≤ 1 ms", worstAtMost(1.0)));
    report.addRow(summaryRow("replay pace, " + std::to_string(kPaceMelodyLength) + " tones (ratio)",
                             summarize(figures.paceRatios, WorstIs::FarthestFromNominal, 1.0), 4, "",
                             "1.000 ± 0.005 of " + formatValue(figures.paceNominalMs, 0, "ms"),
                             allWithin(1.0, 0.005)));
    report.addRow(summaryRow("gap between tones, audio stream",
                             summarize(gaps.audioGapMs, WorstIs::FarthestFromNominal, kNominalGapMs), 2, "ms",
                             "20 ms ± 1 ms", allWithin(kNominalGapMs, 1.0)));
    // A lamp dark for less than about a frame lets a repeated tone be seen as one long flash.
    report.addRow(summaryRow("lamp dark between tones", summarize(gaps.lampDarkMs, WorstIs::Lowest), 2, "ms",
                             "median ≥ 16 ms", medianAtLeast(16.0)));
    const Count shortDark{countBelow(gaps.lampDarkMs, 16.0), int(gaps.lampDarkMs.size())};
    const int darkAllowed = allowedAlone(shortDark.of);
    report.addRow(countRowWithin("  lamp dark under 16 ms", shortDark,
                                 "≤ 1 % of them, rounded up = " + std::to_string(darkAllowed), darkAllowed));
    report.addRow(summaryRow("time limit, 30 ticks (ratio)",
                             summarize(figures.timeLimitRatios, WorstIs::FarthestFromNominal, 1.0), 3, "",
                             "1.00 ± 0.02 of 3.0 s", allWithin(1.0, 0.02)));
}

std::optional<Summary> single(const std::optional<double>& value)
{
    return value ? summarize({*value}, WorstIs::Highest) : std::nullopt;
}

// A goal on the average over all windows, not on any one of them.
GoalCheck averageAtMost(const std::vector<double>& values, double limit)
{
    const double average = mean(values);
    return [average, limit](const Summary&) { return average <= limit; };
}

void addRealBinary(BenchReport& report, const RealBinaryFigures& real)
{
    report.addRow(summaryRow("  time limit, real program (ratio)", single(real.timeLimitRatio), 3, "",
                             "1.00 ± 0.02 of 3.0 s", allWithin(1.0, 0.02)));
    report.addRow(summaryRow("invitation after 9 s idle, real program (ratio)",
                             summarize(real.invitationIntervalRatios, WorstIs::FarthestFromNominal, 1.0), 3, "",
                             "1.00 ± 0.02 of 9.0 s", allWithin(1.0, 0.02)));
    report.addRow(summaryRow("idle CPU between invitations", summarize(real.idleCpuPercent, WorstIs::Highest), 4,
                             "% core", "average ≤ 0.02 % of a core = " + formatValue(mean(real.idleCpuPercent), 4, "%"),
                             averageAtMost(real.idleCpuPercent, 0.02)));
    report.addRow(summaryRow("idle wake-ups between invitations",
                             summarize(real.idleWakeupsPerSecond, WorstIs::Highest), 1, "/s",
                             "average ≤ 1 /s = " + formatValue(mean(real.idleWakeupsPerSecond), 2, "/s"),
                             averageAtMost(real.idleWakeupsPerSecond, 1.0)));
    report.addRow(summaryRow("  idle CPU, whole cycle with the invitation", single(real.cycleCpuPercent), 3,
                             "% core", "information"));
    report.addRow(summaryRow("  idle wake-ups, whole cycle with the invitation", single(real.cycleWakeupsPerSecond),
                             1, "/s", "information"));
    report.addRow(summaryRow("peak resident memory", single(real.peakResidentMb), 1, "MB", "≤ 45 MB",
                             worstAtMost(45.0)));
}

// Measurement noise allowed when one median is to be no worse than another.
constexpr double kSameWithinMs = 3.0;
// Through a sound server the median time to heard moves by several milliseconds from one stream to
// the next, the bare program's as much as the game's (27.3 to 30.7 ms in three runs of one day): a
// key's tone may come half of the 512-sample mixing period later than the reference's.
constexpr double kSameStreamWithinMs = 0.5 * 512 * 1000.0 / 44100;

// The goal of a count held to a reference's share of the same events.
std::string besideGoal(const Count& reference, int of)
{
    const auto allowed = allowedBeside(reference, of);
    if (!allowed)
        return "≤ reference's share + 1 %: no reference";
    return "≤ reference's " + std::to_string(reference.count) + " of " + std::to_string(reference.of) +
           " + 1 % = " + std::to_string(*allowed);
}

// The same rows for each server; the first row names it.
void addPulse(BenchReport& report, const PulseFigures& pulse, SoundServer server)
{
    const std::string tag = server == SoundServer::PulseAudio ? "(pulse)" : "(pipewire)";
    const std::string pausedRow = "key to tone heard, device paused " + tag;
    // Both servers add their own latency to any client's, which the bare program meets too: the
    // game is held to it (through PulseAudio that is about 30 ms, which it varies around).
    const std::string allowance = formatValue(kSameStreamWithinMs, 1, "ms");
    const std::string keyGoal = "median ≤ reference + " + allowance;
    if (!pulse.notMeasuredBecause.empty()) {
        const std::string why = "n/a: " + pulse.notMeasuredBecause;
        for (const std::string& figure :
             {pausedRow, std::string("key to tone heard, device running"), std::string("lamp lit to tone heard"),
              std::string("gap between tones, at the sink"), std::string("  gaps outside 20 ± 1 ms"),
              std::string("dropouts, idle")})
            report.addRow(notMeasuredRow(figure, "", why));
        return;
    }
    const auto reference = summarize(pulse.referenceToHeardMs, WorstIs::Highest);
    const auto running = summarize(pulse.keyToHeardRunningMs, WorstIs::Highest);
    const double referenceMedian = reference ? reference->median : 0;
    const double runningMedian = running ? running->median : 0;
    auto keyGoalCheck = [referenceMedian](const Summary& s) {
        return s.median <= referenceMedian + kSameStreamWithinMs;
    };
    report.addRow(summaryRow(pausedRow, summarize(pulse.keyToHeardPausedMs, WorstIs::Highest), 1, "ms",
                             keyGoal + ", ≤ running + " + allowance, [&](const Summary& s) {
                                 return keyGoalCheck(s) && s.median <= runningMedian + kSameStreamWithinMs;
                             }));
    report.addRow(summaryRow("key to tone heard, device running", running, 1, "ms", keyGoal, keyGoalCheck));
    report.addRow(summaryRow("  bare OpenAL Soft program, play to heard", reference, 1, "ms",
                             "reference, same configuration"));
    report.addRow(summaryRow("lamp lit to tone heard", summarize(pulse.lampToHeardMs, WorstIs::Highest), 1, "ms",
                             "information (output latency)"));
    // What a player hears: the gaps' even rhythm, an odd gap more often than the server makes one
    // for a bare program, and a tone cut more often than that.
    const PulseFigures::Stream& idle = pulse.idle;
    const PulseFigures::Stream& bare = pulse.reference;
    report.addRow(summaryRow("gap between tones, at the sink",
                             summarize(idle.gapMs, WorstIs::FarthestFromNominal, kNominalGapMs), 2, "ms",
                             "median 20 ms ± 1 ms", medianWithin(kNominalGapMs, 1.0)));
    const Count oddGaps{countOutside(idle.gapMs, kNominalGapMs, 1.0), int(idle.gapMs.size())};
    const Count bareOddGaps{countOutside(bare.gapMs, kNominalGapMs, 1.0), int(bare.gapMs.size())};
    report.addRow(countRowWithin("  gaps outside 20 ± 1 ms", oddGaps, besideGoal(bareOddGaps, oddGaps.of),
                                 allowedBeside(bareOddGaps, oddGaps.of)));
    report.addRow(summaryRow("  bare OpenAL Soft program, gaps at the sink",
                             summarize(bare.gapMs, WorstIs::FarthestFromNominal, kNominalGapMs), 2, "ms",
                             "reference, all queued at once: " + std::to_string(bareOddGaps.count) +
                                 " outside 20 ± 1 ms"));
    report.addRow(summaryRow("  the same beside two busy loops",
                             summarize(pulse.loaded.gapMs, WorstIs::FarthestFromNominal, kNominalGapMs), 2, "ms",
                             "information (a late tone lengthens one)"));
    const Count bareCuts{bare.dropouts, bare.tones};
    report.addRow(countRowWithin("dropouts, idle", {idle.dropouts, idle.tones}, besideGoal(bareCuts, idle.tones),
                                 allowedBeside(bareCuts, idle.tones)));
    report.addRow(countRow("  bare OpenAL Soft program, dropouts", bareCuts, "reference, the same stream"));
    report.addRow(countRow("dropouts, beside two busy loops", {pulse.loaded.dropouts, pulse.loaded.tones},
                           "counted, of tones"));
    if (server == SoundServer::PulseAudio)
        report.addNote("pulse: the bench's own PulseAudio daemon (null sink, private socket), the game in a child of the "
                       "bench on OpenAL Soft's pulse driver (its own 512 × 3 period), the sink's monitor recorded "
                       "through libpulse-simple in 128-sample fragments, each read stamped; a sound begins at the "
                       "first non-zero sample after 5 ms of zeros. 30 correct keys 700 ms after the previous tone "
                       "(device paused 300 ms after a sound) and 30 keys 60 ms after it, from the KeyPress reaching "
                       "the window (and from the lit lamp painted) to the tone's first sample at the monitor; then 2 × "
                       "150-tone replays idle and 2 beside two busy loops in the game's process: gaps between two whole "
                       "tones (the goals on the idle replays), dropouts = sounds beyond the tones played. References: a "
                       "bare OpenAL Soft program with the game's configuration playing a 200 ms tone every 300 ms, "
                       "alSourcePlay to heard; then the same program with 300 such tones, each with 20 ms of silence "
                       "behind it, queued on one source at once, measured as the game's replays. Odd gaps and "
                       "dropouts may be as many as the reference's share of them, plus 1 % rounded up.");
    else
        report.addNote("pipewire: the same through the bench's own PipeWire server (pipewire, wireplumber and "
                       "pipewire-pulse on a private runtime directory and session bus, its null sink loaded through "
                       "the pulse protocol, 48 kHz), started fresh for these rows.");
    for (const auto& [who, stream] : {std::pair<const char*, const PulseFigures::Stream*>{"the game", &idle},
                                      {"the game beside two busy loops", &pulse.loaded},
                                      {"the bare program", &bare}}) {
        if (const auto cuts = summarize(stream->dropoutSilenceMs, WorstIs::Highest))
            report.addNote("  " + tag + " the silences that cut tones of " + who + ": median " +
                           formatValue(cuts->median, 1, "ms") + ", longest " + formatValue(cuts->worst, 1, "ms") +
                           " (" + std::to_string(cuts->runs) + ").");
    }
}

// The Windows program under Wine, each figure beside a bare Windows program under the same Wine.
void addWine(BenchReport& report, const WineFigures& wine)
{
    const std::string shownRow = "start to window shown, Wine";
    const std::string lampRow = "key to lamp shown, Wine";
    const std::string closedRow = "key to tone heard, device closed, Wine";
    const std::string openRow = "key to tone heard, device open, Wine";
    const std::string idleRow = "idle wake-ups after the invitation, Wine";
    if (!wine.notMeasuredBecause.empty()) {
        for (const std::string& figure : {shownRow, lampRow, closedRow, openRow, idleRow})
            report.addRow(notMeasuredRow(figure, "", "n/a: " + wine.notMeasuredBecause));
        return;
    }
    const auto bareShown = summarize(wine.bareShownMs, WorstIs::Highest);
    const double shownLimit = bareShown ? kAllowedOverBare * bareShown->median : 0;
    report.addRow(summaryRow(shownRow, summarize(wine.gameShownMs, WorstIs::Highest), 0, "ms",
                             "≤ " + formatValue(kAllowedOverBare, 1, "") + " × window with menu bar = " +
                                 formatValue(shownLimit, 0, "ms"),
                             medianAtMost(shownLimit)));
    report.addRow(summaryRow("  bare window with a one-menu bar, Wine", bareShown, 0, "ms", "reference"));
    report.addRow(summaryRow("  ratio game / window with menu bar, by launch", summarize(wine.ratios, WorstIs::Highest),
                             2, "", "information"));
    // Held to the bare programs: Wine's own path from the X server to a window and on to the sound
    // server is the same for both. A key reaches the game's sound by way of its window, the bare
    // program's tone by none: the bare window's key-to-square time is added for that way in.
    const auto bareSquare = summarize(wine.bareKeyToSquareMs, WorstIs::Highest);
    auto besideReference = [&](const std::string& figure, const std::vector<double>& game,
                               const std::optional<Summary>& reference, const std::string& referenceFigure,
                               bool keyWayIn) {
        const double wayIn = keyWayIn && bareSquare ? bareSquare->median : 0;
        const double limit = reference ? reference->median + wayIn + kSameWithinMs : 0;
        const std::string goal = keyWayIn ? "median ≤ reference + key into bare window + 3 ms = "
                                          : "median ≤ reference + 3 ms = ";
        report.addRow(summaryRow(figure, summarize(game, WorstIs::Highest), 1, "ms", goal + formatValue(limit, 1, "ms"),
                                 medianAtMost(limit)));
        report.addRow(summaryRow(referenceFigure, reference, 1, "ms", "reference"));
    };
    besideReference(lampRow, wine.keyToLampMs, bareSquare, "  bare window, key to square shown", false);
    besideReference(closedRow, wine.keyToHeardClosedMs, summarize(wine.bareToHeardClosedMs, WorstIs::Highest),
                    "  bare waveOut program, open and play to heard", true);
    besideReference(openRow, wine.keyToHeardOpenMs, summarize(wine.bareToHeardOpenMs, WorstIs::Highest),
                    "  bare waveOut program, play to heard", true);
    const auto bareIdle = summarize(wine.bareIdleWakeupsPerSecond, WorstIs::Highest);
    const double idleLimit = mean(wine.bareIdleWakeupsPerSecond) + 1.0;
    report.addRow(summaryRow(idleRow, summarize(wine.idleWakeupsPerSecond, WorstIs::Highest), 1, "/s",
                             "average ≤ reference's + 1 /s = " + formatValue(idleLimit, 1, "/s") + ", is " +
                                 formatValue(mean(wine.idleWakeupsPerSecond), 1, "/s"),
                             bareIdle ? averageAtMost(wine.idleWakeupsPerSecond, idleLimit) : GoalCheck{}));
    report.addRow(summaryRow("  bare window with a one-menu bar, idle wake-ups", bareIdle, 1, "/s", "reference"));
    report.addNote("wine: the Windows build under Wine (its run-under-wine, a prefix of the bench's own with Wine's "
                   "PulseAudio driver, a Wine server kept running), on the bench's Xvfb (no window manager) and its "
                   "PulseAudio daemon, whose sink's monitor is recorded on the host. Start: " +
                   std::to_string(kWineLaunches) + " launches of the game and of a bare Windows window with a "
                   "one-menu bar in turn, after one of each unmeasured, from just before posix_spawn to the window "
                   "mapped on the X server. Keys: Game 1 for " + std::to_string(kWineTurns) + " turns, each melody "
                   "read from the lamps of its replay and typed back by XSendEvent, the first key of a turn 700 ms "
                   "after the replay (the device closed), each further key 60 ms after the tone before (still open); "
                   "from the key sent to the lamp's middle lit on the X server (read with XGetImage every 0.2 ms) "
                   "and to the tone's first sample at the sink. References: the bare window's 32 x 32 square, "
                   "turned at each key, the same way; a bare waveOut program (WAVE_MAPPER, 44.1 kHz mono, the "
                   "game's 20 ms of silence ahead of a fresh stream) that opens the device and plays a tone, then "
                   "plays it again 60 ms later on the open device, from the line it prints just before each. "
                   "Idle: " + std::to_string(kWineIdleWindows) + " one-second windows from 1 s after the start-up "
                   "invitation, context switches of all the process's threads (Wine's own among them), beside the "
                   "bare window's the same way.");
}

void addNotes(BenchReport& report, const RealBinaryFigures& real)
{
    const std::string launches = std::to_string(kStartupLaunches);
    const std::string presses = std::to_string(kKeyPresses);
    const std::string melody = std::to_string(kPaceMelodyLength);
    const std::string windows = std::to_string(kIdleWindows);
    report.addNote("start-up: the real program, a bare 512x512 QWidget and the same in a QMainWindow with a "
                   "one-menu bar, launched in turn " + launches + " times each after one unmeasured launch, on Qt's "
                   "offscreen platform and under Xvfb (xcb, no window manager); from just before posix_spawn to Qt's "
                   "first \"Flushing\" line of the qt.widgets.painting log on the child's stderr (the first painted "
                   "window). The game's milestones are its vindrel.startup log lines, timed as they arrive.");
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
                   "from lampShown(-1) to the next lampShown(tone): a dark lamp that comes late now and then on a "
                   "shared machine may be under 16 ms once in a hundred.");
    report.addNote("time limit: in process, 1 run from the player's last key and " +
                   std::to_string(kTimeLimitRunsAfterReplay) + " from the end of New 1's replay, to busy "
                   "raised for the game over (checked every 1 ms); the real program's row: end of the replay "
                   "worker thread to start of the game-over worker, seen in /proc every 2 ms.");
    report.addNote("idle: the real program under Xvfb (xcb) on the null driver, a game played (New 1 typed via "
                   "XSendEvent, ended by the time limit); the invitation 9 s after the game over; then " + windows +
                   " one-second windows from 0.5 s after that invitation: CPU from each thread's /proc schedstat, "
                   "wake-ups from voluntary + nonvoluntary context switches of all threads. The whole cycle runs "
                   "from that invitation's end to the next one's end, every thread sampled each 5 ms so the "
                   "invitation's worker counts before it ends. Invitation: end of the game over's (or the previous "
                   "invitation's) worker thread to the start of the next, seen in /proc.");
    if (real.idleCpuPercentFromStat)
        report.addNote("  cross-check, utime + stime from /proc/<pid>/stat between invitations (10 ms ticks): " +
                       formatValue(*real.idleCpuPercentFromStat, 3, "% of a core") + ".");
    if (!real.idleThreads.empty())
        report.addNote("  wake-ups and CPU by thread between invitations: " + real.idleThreads + ".");
    report.addNote("peak memory: VmHWM of the same real program after start-up, the invitation, the game and its "
                   "game over.");
}

// The game's peak resident memory by part, at each ratio, beside the bare programs.
void addMemory(BenchReport& report, const MemoryFigures& figures)
{
    const auto one = [](const std::optional<double>& value) { return single(value); };
    const double samples = figures.libraryBuffersMb.value_or(0);
    for (const MemoryAtRatio& at : figures.ratios) {
        const std::string ratio = std::to_string(at.ratio);
        const auto game = summarize(at.gamePeakMb, WorstIs::Highest);
        const auto bare = summarize(at.bareWindowPeakMb, WorstIs::Highest);
        const auto openAl = summarize(at.bareOpenAlIncreaseMb, WorstIs::Highest);
        const bool all = bare && openAl && at.shownPicturesMb;
        const double limit = all ? bare->median + openAl->median + *at.shownPicturesMb : 0;
        // The game may hold what the bare programs hold and the pictures it shows; anything else of
        // its own (the sounds, the icon, its code) has to fit in what it asks less of the library.
        report.addRow(summaryRow("peak resident memory by part, ratio " + ratio, game, 1, "MB",
                                 "median ≤ (a) + (d) + pictures shown" +
                                     (all ? " = " + formatValue(limit, 1, "MB") : ""),
                                 [all, limit](const Summary& peak) { return all && peak.median <= limit; }));
        report.addRow(summaryRow("  (a) bare window with a one-menu bar, peak", bare, 1, "MB", "reference"));
        report.addRow(summaryRow("  (b) pictures decoded, all held", one(at.picturesMb), 3, "MB", "information"));
        report.addRow(summaryRow("      of them shown: board + 4 lit squares", one(at.shownPicturesMb), 3, "MB",
                                 "information"));
        report.addRow(summaryRow("  (c) sounds: the library's buffers", one(figures.libraryBuffersMb), 3, "MB",
                                 "information"));
        report.addRow(summaryRow("  (d) bare OpenAL Soft program, own increase", openAl, 1, "MB", "reference"));
        report.addRow(summaryRow("      game: device opening to after the invitation",
                                 summarize(at.gameDeviceIncreaseMb, WorstIs::Highest), 1, "MB", "information"));
        std::optional<double> left;
        if (game && bare && openAl && at.picturesMb)
            left = game->median - bare->median - *at.picturesMb - samples - openAl->median;
        report.addRow(summaryRow("  (e) left: peak less (a) .. (d), medians", one(left), 1, "MB", "information"));
    }
    report.addNote("memory by part: the real program under Xvfb (xcb) on the null driver, " +
                   std::to_string(kMemoryLaunches) + " launches at each ratio (2: QT_SCALE_FACTOR=2, for the bare "
                   "programs too), each followed by the bare window and the bare OpenAL Soft program. Game: VmHWM "
                   "after start-up, the invitation, New 1 typed, its replay and the time limit's game over (the "
                   "course of the peak memory row). (a): VmHWM of the bare window with a one-menu bar 1 s after its "
                   "first flush. (b): sizeInBytes of the images the game's own loading keeps for that ratio, after "
                   "composing the lit squares. (c): the bytes of the samples handed to the library's buffers "
                   "(alBufferData copies them; the gap's silence besides): the sound player keeps none. (d): the "
                   "bare OpenAL Soft program with the game's configuration, VmRSS after opening the device and "
                   "playing a 200 ms tone, less VmRSS at main, plus the pages of the library and of those it brings "
                   "(all but the C and C++ runtime) that the loader had made resident by then (smaps); the game's "
                   "row: its VmRSS after the invitation less that logged at \"sound device opening\" "
                   "(vindrel.startup.memory; the sounds in the library's buffers besides). (e): the game's median "
                   "less the medians of (a) and (d) and the bytes of (b) and (c).");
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
    if (options->pulseChild)
        return runPulseChild();
    if (options->onlyPulse) {
        BenchReport report;
        for (const SoundServer server : {SoundServer::PulseAudio, SoundServer::PipeWire}) {
            const PulseFigures pulse = measureThroughPulse(server, selfProgram(), options->bareOpenAl);
            addPulse(report, pulse, server);
            addProblems(report, pulse.problems);
        }
        report.print(stdout);
        return report.allGoalsHeld() ? 0 : 1;
    }
    if (options->onlyMemory) {
        BenchReport report;
        progress("memory by part: the real program under Xvfb, a bare window and a bare OpenAL Soft program");
        const MemoryFigures memory = measureMemory(options->game, options->bareWindow, options->bareOpenAl);
        addMemory(report, memory);
        addProblems(report, memory.problems);
        report.print(stdout);
        return report.allGoalsHeld() ? 0 : 1;
    }
    auto underWine = [&] {
        WineFigures wine;
        if (options->windowsBuild.empty())
            wine.notMeasuredBecause = "no Windows build given (--windows-build; make bench gives one)";
        else
            wine = measureUnderWine(options->windowsBuild, VINDREL_BENCH_TONE_WAVE);
        return wine;
    };
    if (options->onlyWine) {
        BenchReport report;
        const WineFigures wine = underWine();
        addWine(report, wine);
        addProblems(report, wine.problems);
        report.print(stdout);
        return report.allGoalsHeld() ? 0 : 1;
    }
    progress("start-up, 3 × 10 launches offscreen and under Xvfb");
    const StartupFigures startup = measureStartup(options->game, options->bareWindow);
    progress("the real program under Xvfb: a game, then two idle cycles of 9 s and an invitation");
    const RealBinaryFigures real = measureRealBinaryGame(options->game);
    progress("gaps: a 100-tone replay captured with the wave driver");
    const GapFigures gaps = measureGaps(selfProgram());
    progress("in process: 2 replays of 100 tones, 200 keys, 2 time limits");
    const InProcessFigures inProcess = measureInProcess();
    progress("through PulseAudio: 60 keys, 600 tones, a bare OpenAL Soft program");
    const PulseFigures pulse = measureThroughPulse(SoundServer::PulseAudio, selfProgram(), options->bareOpenAl);
    progress("through PipeWire: the same");
    const PulseFigures pipeWire = measureThroughPulse(SoundServer::PipeWire, selfProgram(), options->bareOpenAl);
    progress("memory by part: 2 × 3 launches of the real program, a bare window and a bare OpenAL Soft program");
    const MemoryFigures memory = measureMemory(options->game, options->bareWindow, options->bareOpenAl);
    progress("under Wine: 12 launches, 10 turns of Game 1, a bare window and a bare waveOut program");
    const WineFigures wine = underWine();

    BenchReport report;
    addStartup(report, startup);
    addInProcess(report, inProcess, gaps);
    addRealBinary(report, real);
    addPulse(report, pulse, SoundServer::PulseAudio);
    addProblems(report, pulse.problems);
    addPulse(report, pipeWire, SoundServer::PipeWire);
    addProblems(report, pipeWire.problems);
    addMemory(report, memory);
    addProblems(report, memory.problems);
    addWine(report, wine);
    addProblems(report, wine.problems);
    addNotes(report, real);
    addProblems(report, startup.problems);
    addProblems(report, real.problems);
    addProblems(report, gaps.problems);
    addProblems(report, inProcess.problems);
    report.print(stdout);
    return report.allGoalsHeld() ? 0 : 1;
}
