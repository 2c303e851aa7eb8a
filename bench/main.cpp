// vindrel-bench: measures the game's figures and prints them in one table, each
// beside its goal (bench/README.md says how each is measured); the exit status
// says whether every goal held.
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

// The same text answers `--help` on stdout and a rejected command line on stderr. The two options
// that start this program as a child (`kWaveCaptureChildOption` and `kPulseChildOption`) are
// accepted by the parser but left out here, because the bench passes them to itself.
constexpr char kUsage[] =
    "Usage: vindrel-bench [--game PATH] [--bare-window PATH] [--windows-build DIR] [--results FILE] [--only-pulse]\n"
    "                     [--only-wine] [--only-memory] [--help]\n"
    "Measures the game's start-up, latencies, pace, timing, idle cost and memory and\n"
    "prints them as a table (about twelve minutes), also written to a file. Runs\n"
    "headless: the in-process figures use the current Qt platform (offscreen by\n"
    "default) and OpenAL Soft's current driver (null by default); the real program\n"
    "is also run under Xvfb. bench/README.md says how each figure is measured.\n"
    "\n"
    "  --game PATH         the game to launch (default: the one built beside the bench)\n"
    "  --bare-window PATH  the bare Qt window it is compared with\n"
    "  --windows-build DIR the Windows build's tree, whose game is also measured under Wine\n"
    "  --results FILE      where the table is written too (default: results.md beside the bench)\n"
    "  --only-pulse        only the figures through a sound server (PulseAudio, PipeWire)\n"
    "  --only-wine         only the figures of the Windows build under Wine\n"
    "  --only-memory       only the account of the peak resident memory by part\n";

// The mode flags do not exclude one another. `main` tests them in a fixed order: wave-capture
// child, pulse child, `onlyPulse`, `onlyMemory`, `onlyWine`. With both `--only-wine` and
// `--only-memory` given, just the memory figures are measured. The three program paths default to
// macros that the build has to define.
struct Options {
    std::string game = VINDREL_BENCH_GAME_PROGRAM;
    std::string bareWindow = VINDREL_BENCH_BARE_WINDOW_PROGRAM;
    std::string bareOpenAl = VINDREL_BENCH_BARE_OPENAL_PROGRAM;
    std::string windowsBuild;      // empty: the Windows rows are not measured
    std::string results;           // empty: results.md beside the bench
    std::string waveCaptureChild;  // set: this process is the wave-capture child
    bool pulseChild = false;       // this process is the game played through the sound server
    bool onlyPulse = false;
    bool onlyWine = false;
    bool onlyMemory = false;
};

// Gives nothing for an unknown argument, and `main` then prints the usage and exits with 2.
// `--help` is unknown here too, because `main` answers it only when it is the sole argument. An
// option given twice keeps its last value.
std::optional<Options> parseOptions(int argc, char** argv)
{
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        // True while another argument follows. It is part of the condition of each option that
        // takes a value, so `--game` as the last argument matches no branch and ends in the final
        // `else`, and `argv` is not read past its end.
        const bool hasValue = i + 1 < argc;
        // With `--game x --only-wine`, `i` is 1 here. The `++i` takes `x` at 2, and the loop's own
        // increment goes on to `--only-wine` at 3. The following argument is taken as the value
        // whatever it looks like.
        if (argument == "--game" && hasValue)
            options.game = argv[++i];
        else if (argument == "--bare-window" && hasValue)
            options.bareWindow = argv[++i];
        else if (argument == "--windows-build" && hasValue)
            options.windowsBuild = argv[++i];
        else if (argument == "--results" && hasValue)
            options.results = argv[++i];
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

// Goes to stderr, so that stdout carries the table alone and can be redirected to a file.
void progress(const char* step)
{
    std::fprintf(stderr, "vindrel-bench: %s\n", step);
}

// The path of this executable, handed to the measurements that run the bench again in one of its
// child modes. Qt needs the application object to exist before it can answer, so this may be
// called only after `QApplication` is constructed in `main`.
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
    // No values give 0 instead of a division by zero. A caller that must tell "nothing measured"
    // from a true average of 0 has to check for that itself, as `addWine` does for its idle row.
    return values.empty() ? 0 : sum / double(values.size());
}

// Adds one block of rows per platform: the game against its limit, the two bare windows, the
// ratios, then the game's milestones. The bare window with a menu bar sets the limit; the one
// without is shown for information.
void addStartup(BenchReport& report, const StartupFigures& startup)
{
    for (const PlatformStartup& platform : startup.platforms) {
        const auto game = summarize(platform.gameMs, WorstIs::Highest);
        const auto bare = summarize(platform.bareWindowMs, WorstIs::Highest);
        const auto withMenuBar = summarize(platform.bareWithMenuBarMs, WorstIs::Highest);
        const std::string allowed = "≤ " + formatValue(kAllowedOverBare, 1, "") + " × window with menu bar";
        // A median of 200 ms for the window with a menu bar allows the game 260 ms. Without that
        // reference the limit is 0, and the goal text below leaves out the "= … ms" part, so that
        // no made-up number is printed.
        const double limit = withMenuBar ? kAllowedOverBare * withMenuBar->median : 0;
        report.addRow(summaryRow("start-up to first painted board, " + platform.platform, game, 0, "ms",
                                 withMenuBar ? allowed + " = " + formatValue(limit, 0, "ms") : allowed,
                                 medianAtMost(limit)));
        report.addRow(summaryRow("  bare window with a one-menu bar", withMenuBar, 0, "ms", "reference"));
        report.addRow(summaryRow("  bare Qt window, same measure", bare, 0, "ms", "information"));
        // These ratios come ready-made for each launch, so their median can differ from the ratio
        // of the two medians above. Game launches of 100, 200 and 300 ms beside bare ones of 100,
        // 100 and 300 ms have medians of 200 and 100, a ratio of 2, but ratios of 1, 2 and 1,
        // whose median is 1.
        report.addRow(summaryRow("  ratio game / window with menu bar, by launch",
                                 summarize(platform.ratios, WorstIs::Highest), 2, "",
                                 "median ≤ " + formatValue(kAllowedOverBare, 2, ""), medianAtMost(kAllowedOverBare)));
        // The milestones carry no goal. They show where the start-up time goes, and are counted
        // from process start, so each includes the ones reached before it.
        for (const auto& [milestone, ms] : platform.gamePhasesMs)
            report.addRow(summaryRow("    game: " + milestone, summarize(ms, WorstIs::Highest), 1, "ms",
                                     "from process start"));
    }
}

// Joins two sources in one block: `figures`, measured inside this process, and `gaps`, taken from
// a captured replay. Both must be measured before this is called.
void addInProcess(BenchReport& report, const InProcessFigures& figures, const GapFigures& gaps)
{
    report.addRow(summaryRow("key to lamp painted", summarize(figures.keyToLampMs, WorstIs::Highest), 2, "ms",
                             "median ≤ 2 ms", medianAtMost(2.0)));
    // Held by its worst value, unlike the lamp row above, which is held by its median: a single
    // slow key is enough to miss this goal.
    report.addRow(summaryRow("key to sound queued", summarize(figures.keyToSoundMs, WorstIs::Highest), 2, "ms",
                             "≤ 1 ms", worstAtMost(1.0)));
    // A replay can be too fast or too slow, so the worst value is the one farthest from 1.0 on
    // either side: 0.990 is worse than 1.004. It also misses the goal, which runs from 0.995 to
    // 1.005.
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
    // Counts the single short pauses that the median in the row above would hide. Of 198 pauses, 1
    // % is 1.98, which the goal rounds up to 2, so two short ones still pass and a third does not.
    const Count shortDark{countBelow(gaps.lampDarkMs, 16.0), int(gaps.lampDarkMs.size())};
    const int darkAllowed = allowedAlone(shortDark.of);
    report.addRow(countRowWithin("  lamp dark under 16 ms", shortDark,
                                 "≤ 1 % of them, rounded up = " + std::to_string(darkAllowed), darkAllowed));
    // The tolerance of 0.02 on a limit of 3.0 s is 60 ms either way, so from 2.94 to 3.06 s.
    report.addRow(summaryRow("time limit, 30 ticks (ratio)",
                             summarize(figures.timeLimitRatios, WorstIs::FarthestFromNominal, 1.0), 3, "",
                             "1.00 ± 0.02 of 3.0 s", allWithin(1.0, 0.02)));
}

// Turns a figure measured once into a summary, so that it fits the same rows as the repeated ones;
// its median and its worst are then the same number. A missing value stays missing and does not
// turn into 0.
std::optional<Summary> single(const std::optional<double>& value)
{
    return value ? summarize({*value}, WorstIs::Highest) : std::nullopt;
}

// A goal on the average over all windows, not on any one of them.
GoalCheck averageAtMost(const std::vector<double>& values, double limit)
{
    // Worked out now and captured by value, so the check does not refer to `values` after this
    // function returns.
    const double average = mean(values);
    // The row's own summary is ignored, because the goal is on the average: windows with 0, 0, 0
    // and 4 wake-ups average 1.0 and hold a limit of 1, although the worst of them is 4.
    return [average, limit](const Summary&) { return average <= limit; };
}

// The rows "between invitations" leave the invitation out and carry the idle goals. The "whole
// cycle" rows take it in and are for information, as the work of playing it would hide a small
// idle cost.
void addRealBinary(BenchReport& report, const RealBinaryFigures& real)
{
    report.addRow(summaryRow("  time limit, real program (ratio)", single(real.timeLimitRatio), 3, "",
                             "1.00 ± 0.02 of 3.0 s", allWithin(1.0, 0.02)));
    // On 9.0 s the tolerance of 0.02 is 180 ms either way.
    report.addRow(summaryRow("invitation after 9 s idle, real program (ratio)",
                             summarize(real.invitationIntervalRatios, WorstIs::FarthestFromNominal, 1.0), 3, "",
                             "1.00 ± 0.02 of 9.0 s", allWithin(1.0, 0.02)));
    // The average is written into the goal text because that is what the check uses, and a reader
    // could not work it out from the summary in the row.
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
    // The allowance comes from the same function and arguments as the check of the row that shows
    // this text, so the printed number is the one applied. Holding to a share and not to a bare
    // count lets the two streams differ in length: 3 of 300 is 1 %, and so is 6 of 600.
    const auto allowed = allowedBeside(reference, of);
    if (!allowed)
        return "≤ reference's share + 1 %: no reference";
    return "≤ reference's " + std::to_string(reference.count) + " of " + std::to_string(reference.of) +
           " + 1 % = " + std::to_string(*allowed);
}

// The same rows for each server; the first row names it.
void addPulse(BenchReport& report, const PulseFigures& pulse, SoundServer server)
{
    // Appears just on the first row and in the notes. The other rows have the same names for both
    // servers, so a server's rows must stay together below its first one.
    const std::string tag = server == SoundServer::PulseAudio ? "(pulse)" : "(pipewire)";
    const std::string pausedRow = "key to tone heard, device paused " + tag;
    // Both servers add their own latency to any client's, which the bare program meets too: the
    // game is held to it (through PulseAudio that is about 30 ms, which it varies around).
    const std::string allowance = formatValue(kSameStreamWithinMs, 1, "ms");
    // The allowance is half of 512 samples at 44100 Hz: 256 / 44.1 = 5.8 ms.
    const std::string keyGoal = "median ≤ reference + " + allowance;
    // A server that could not be measured still gets its main rows, each marked n/a with the
    // reason, so the table shows what is lacking. Returning here keeps the empty figures away from
    // the goals below.
    if (!pulse.notMeasuredBecause.empty()) {
        const std::string why = "n/a: " + pulse.notMeasuredBecause;
        // The literals are wrapped in `std::string` because a braced list in a range `for` needs
        // elements of one type, and `pausedRow` is already a string.
        for (const std::string& figure :
             {pausedRow, std::string("key to tone heard, device running"), std::string("lamp lit to tone heard"),
              std::string("gap between tones, at the sink"), std::string("  gaps outside 20 ± 1 ms"),
              std::string("dropouts, idle")})
            report.addRow(notMeasuredRow(figure, "", why));
        return;
    }
    const auto reference = summarize(pulse.referenceToHeardMs, WorstIs::Highest);
    const auto running = summarize(pulse.keyToHeardRunningMs, WorstIs::Highest);
    // Without a reference, or without a running figure on the next line, the median counts as 0
    // and the limit shrinks to the allowance alone, about 5.8 ms.
    const double referenceMedian = reference ? reference->median : 0;
    const double runningMedian = running ? running->median : 0;
    // Shared by the paused and the running row, so both are held to the bare program in the same
    // way.
    auto keyGoalCheck = [referenceMedian](const Summary& s) {
        return s.median <= referenceMedian + kSameStreamWithinMs;
    };
    // A paused device has two limits: the bare program's median, and the game's own with the
    // device running, so that waking the device may not cost much. The check captures locals by
    // reference, so it can be called only while this function runs.
    report.addRow(summaryRow(pausedRow, summarize(pulse.keyToHeardPausedMs, WorstIs::Highest), 1, "ms",
                             keyGoal + ", ≤ running + " + allowance, [&](const Summary& s) {
                                 // With a reference of 28.0 ms and a running median of 26.0 ms,
                                 // the limits are 33.8 and 31.8 ms. A paused median of 33.0 ms
                                 // passes the first and misses the second.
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
    // Only the median is held here, because the server itself can shift a single gap. Those odd
    // gaps are counted in the next row and compared with the bare program's.
    report.addRow(summaryRow("gap between tones, at the sink",
                             summarize(idle.gapMs, WorstIs::FarthestFromNominal, kNominalGapMs), 2, "ms",
                             "median 20 ms ± 1 ms", medianWithin(kNominalGapMs, 1.0)));
    // Gaps of 19.2, 20.4 and 21.5 ms make a count of 1 of 3, as only the last is more than 1 ms
    // from 20. Each stream is counted against its own number of gaps.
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
    // The cut tones of the bare program, out of the tones it played, set the allowance for the
    // game's idle stream. The stream played beside two busy loops is just counted, with no goal.
    const Count bareCuts{bare.dropouts, bare.tones};
    report.addRow(countRowWithin("dropouts, idle", {idle.dropouts, idle.tones}, besideGoal(bareCuts, idle.tones),
                                 allowedBeside(bareCuts, idle.tones)));
    report.addRow(countRow("  bare OpenAL Soft program, dropouts", bareCuts, "reference, the same stream"));
    report.addRow(countRow("dropouts, beside two busy loops", {pulse.loaded.dropouts, pulse.loaded.tones},
                           "counted, of tones"));
    // The first element spells out the pair type, from which the list's type is deduced, so it
    // must stay spelled out if the order changes. Pointers avoid copying the streams with their
    // vectors.
    for (const auto& [who, stream] : {std::pair<const char*, const PulseFigures::Stream*>{"the game", &idle},
                                      {"the game beside two busy loops", &pulse.loaded},
                                      {"the bare program", &bare}}) {
        // A stream without cut tones gives no summary here, and then no note is added.
        if (const auto cuts = summarize(stream->dropoutSilenceMs, WorstIs::Highest))
            report.addNote(tag + " the silences that cut tones of " + who + ": median " +
                           formatValue(cuts->median, 1, "ms") + ", longest " + formatValue(cuts->worst, 1, "ms") +
                           " (" + std::to_string(cuts->runs) + ").");
    }
}

// The Windows program under Wine, each figure beside a bare Windows program under the same Wine.
void addWine(BenchReport& report, const WineFigures& wine)
{
    // The row names are kept in variables because two places use them: the n/a rows, and the
    // measured rows further down. A figure then has the same name whether or not Wine could be
    // run.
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
    // For information only; the goal on start-up under Wine is the one on the medians above.
    report.addRow(summaryRow("  ratio game / window with menu bar, by launch", summarize(wine.ratios, WorstIs::Highest),
                             2, "", "information"));
    // Held to the bare programs: Wine's own path from the X server to a window and on to the sound
    // server is the same for both. A key reaches the game's sound by way of its window, the bare
    // program's tone by none: the bare window's key-to-square time is added for that way in.
    const auto bareSquare = summarize(wine.bareKeyToSquareMs, WorstIs::Highest);
    // Adds two rows, the game's figure with its limit and then the reference itself. `reference`
    // must be timed from the key when `keyWayIn` is false, and from the program's own start of the
    // tone when it is true.
    auto besideReference = [&](const std::string& figure, const std::vector<double>& game,
                               const std::optional<Summary>& reference, const std::string& referenceFigure,
                               bool keyWayIn) {
        const double wayIn = keyWayIn && bareSquare ? bareSquare->median : 0;
        // For a tone with a reference of 40 ms and a key-to-square median of 12 ms, the limit is
        // 40 + 12 + 3 = 55 ms. A missing reference makes it 0.
        const double limit = reference ? reference->median + wayIn + kSameWithinMs : 0;
        const std::string goal = keyWayIn ? "median ≤ reference + key into bare window + 3 ms = "
                                          : "median ≤ reference + 3 ms = ";
        report.addRow(summaryRow(figure, summarize(game, WorstIs::Highest), 1, "ms", goal + formatValue(limit, 1, "ms"),
                                 medianAtMost(limit)));
        report.addRow(summaryRow(referenceFigure, reference, 1, "ms", "reference"));
    };
    // Here the reference is the key-to-square time itself. Passing true would add it a second
    // time: with 12 ms the limit would be 27 ms instead of 15.
    besideReference(lampRow, wine.keyToLampMs, bareSquare, "  bare window, key to square shown", false);
    besideReference(closedRow, wine.keyToHeardClosedMs, summarize(wine.bareToHeardClosedMs, WorstIs::Highest),
                    "  bare waveOut program, open and play to heard", true);
    besideReference(openRow, wine.keyToHeardOpenMs, summarize(wine.bareToHeardOpenMs, WorstIs::Highest),
                    "  bare waveOut program, play to heard", true);
    const auto bareIdle = summarize(wine.bareIdleWakeupsPerSecond, WorstIs::Highest);
    // Built on the average and not on the median, to match the check: a bare window averaging 2.4
    // wake-ups a second allows the game 3.4.
    const double idleLimit = mean(wine.bareIdleWakeupsPerSecond) + 1.0;
    // Without bare windows the average above would be 0 and the limit a bare 1 /s, which compares
    // with nothing. An empty check is passed in that case.
    report.addRow(summaryRow(idleRow, summarize(wine.idleWakeupsPerSecond, WorstIs::Highest), 1, "/s",
                             "average ≤ reference's + 1 /s = " + formatValue(idleLimit, 1, "/s") + ", is " +
                                 formatValue(mean(wine.idleWakeupsPerSecond), 1, "/s"),
                             bareIdle ? averageAtMost(wine.idleWakeupsPerSecond, idleLimit) : GoalCheck{}));
    report.addRow(summaryRow("  bare window with a one-menu bar, idle wake-ups", bareIdle, 1, "/s", "reference"));
}

// What the idle rows add up from, thread by thread.
void addIdleDetail(BenchReport& report, const RealBinaryFigures& real)
{
    // A tick of 10 ms is 0.11 % of a core over 9 s, several times the goal of 0.02 %. This figure
    // can therefore only confirm the order of size, and goes in a note without a goal.
    if (real.idleCpuPercentFromStat)
        report.addNote("idle, cross-check, utime + stime from /proc/<pid>/stat between invitations (10 ms ticks): " +
                       formatValue(*real.idleCpuPercentFromStat, 3, "% of a core") + ".");
    if (!real.idleThreads.empty())
        report.addNote("idle, wake-ups and CPU by thread between invitations: " + real.idleThreads + ".");
}

// The game's peak resident memory by part, at each ratio, beside the bare programs.
void addMemory(BenchReport& report, const MemoryFigures& figures)
{
    const auto one = [](const std::optional<double>& value) { return single(value); };
    // The fallback of 0 does not reach the limit below, because `all` also requires the library's
    // figure.
    const double samples = figures.libraryBuffersMb.value_or(0);
    for (const MemoryAtRatio& at : figures.ratios) {
        const std::string ratio = std::to_string(at.ratio);
        const auto game = summarize(at.gamePeakMb, WorstIs::Highest);
        const auto bare = summarize(at.bareWindowPeakMb, WorstIs::Highest);
        const auto openAl = summarize(at.bareOpenAlIncreaseMb, WorstIs::Highest);
        const auto code = summarize(at.gameCodeMb, WorstIs::Highest);
        // The limit is a sum of five parts, and with one of them absent it would come out too low.
        // It is then neither computed nor printed.
        const bool all = bare && openAl && at.shownPicturesMb && code && figures.libraryBuffersMb;
        // The game may hold what the bare programs hold, the pictures it shows, its own code and its
        // sounds in the library's buffers; anything else of its own has to fit in what it asks less
        // of the library.
        std::string goal = "median ≤ (a) + (d) + pictures shown + (f) + (c)";
        double limit = 0;
        if (all) {
            // For example, a bare window of 30 MB, a bare OpenAL Soft increase of 6, shown
            // pictures of 2, code of 3 and sounds of 1 allow a peak of 42 MB. The text below lists
            // the numbers in this same order, so a change to one needs the same change in the
            // other.
            limit = bare->median + openAl->median + *at.shownPicturesMb + code->median + samples;
            goal += " = " + formatValue(bare->median, 1, "") + " + " + formatValue(openAl->median, 1, "") + " + " +
                    formatValue(*at.shownPicturesMb, 1, "") + " + " + formatValue(code->median, 1, "") + " + " +
                    formatValue(samples, 1, "") + " = " + formatValue(limit, 1, "MB");
        }
        // With a part missing the check returns false, so the goal does not hold on incomplete
        // figures.
        report.addRow(summaryRow("peak resident memory by part, ratio " + ratio, game, 1, "MB", goal,
                                 [all, limit](const Summary& peak) { return all && peak.median <= limit; }));
        report.addRow(summaryRow("  (a) bare window with a one-menu bar, peak", bare, 1, "MB", "reference"));
        // All the decoded pictures, shown or not. The limit above takes in just the shown ones,
        // while the remainder in row (e) subtracts them all.
        report.addRow(summaryRow("  (b) pictures decoded, all held", one(at.picturesMb), 3, "MB", "information"));
        report.addRow(summaryRow("      of them shown: board + 4 lit squares", one(at.shownPicturesMb), 3, "MB",
                                 "information"));
        report.addRow(summaryRow("  (c) sounds: the library's buffers", one(figures.libraryBuffersMb), 3, "MB",
                                 "information"));
        report.addRow(summaryRow("  (d) bare OpenAL Soft program, own increase", openAl, 1, "MB", "reference"));
        report.addRow(summaryRow("      game: device opening to after the invitation",
                                 summarize(at.gameDeviceIncreaseMb, WorstIs::Highest), 1, "MB", "information"));
        std::optional<double> left;
        // The game's code, row (f), is not subtracted, so it is part of what is left. The medians
        // come from separate runs and the pictures are counted in full, so the result can also be
        // negative.
        if (game && bare && openAl && at.picturesMb)
            left = game->median - bare->median - *at.picturesMb - samples - openAl->median;
        report.addRow(summaryRow("  (e) left: peak less (a) .. (d), medians", one(left), 1, "MB", "information"));
        report.addRow(summaryRow("  (f) the game's own code: its program file, resident", code, 1, "MB",
                                 "same run as the peak"));
    }
}

// Prints the table, and writes it to the results file: 0 when every goal held.
int finish(const BenchReport& report, const Options& options)
{
    // Printed and flushed before the file is tried, so the table is on stdout whatever happens to
    // the file.
    report.print(stdout);
    std::fflush(stdout);
    // The default path is asked of Qt, which needs the application object, so this must be called
    // while `application` in `main` is alive.
    const std::string path =
        options.results.empty() ? QCoreApplication::applicationDirPath().toStdString() + "/results.md" : options.results;
    // Opening with "w" empties an existing file, so the file holds the table of the latest run
    // only. A run with one of the `--only-` options replaces a full table as well, unless
    // `--results` names another file.
    if (std::FILE* file = std::fopen(path.c_str(), "w")) {
        report.print(file);
        std::fclose(file);
        std::fprintf(stderr, "vindrel-bench: the table is also in %s\n", path.c_str());
    } else {
        // Reported on stderr without changing the exit status, which speaks of the goals alone.
        std::fprintf(stderr, "vindrel-bench: cannot write %s\n", path.c_str());
    }
    return report.allGoalsHeld() ? 0 : 1;
}

// Problems become notes, not rows, so they have no goal of their own. They are added for each set
// of figures, including those whose rows read n/a.
void addProblems(BenchReport& report, const std::vector<std::string>& problems)
{
    for (const std::string& problem : problems)
        report.addNote("problem: " + problem);
}

}  // namespace

// Prepares the environment, then follows one of three paths: a child mode, a single group of
// figures, or the full run. Exits with 0 when the goals held, 1 when one did not and 2 for a wrong
// command line; a child mode returns its own status.
int main(int argc, char** argv)
{
    // Answered before Qt starts, so the help needs no usable platform.
    if (argc == 2 && std::string(argv[1]) == "--help") {
        std::fputs(kUsage, stdout);
        return 0;
    }
    // Parsed before `QApplication` takes its own options out of `argv`, so a Qt option such as
    // `-platform` is rejected as unknown. The platform is chosen through the environment instead.
    const auto options = parseOptions(argc, argv);
    if (!options) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    // Headless unless told otherwise, and never near the user's own best results.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // The last argument 0 keeps a value that the caller has already set, for this variable and the
    // one above. Both must be in place before the libraries read them.
    setenv("ALSOFT_DRIVERS", "null", 0);
    // Declared before `application`, so it is destroyed after it: the directory, which Qt removes
    // with this object, is there for as long as the application is.
    QTemporaryDir home;
    // The last argument 1 replaces the user's own value, here and on the next line. Programs
    // started from here inherit both by default, so their settings go to the temporary directory
    // too.
    setenv("XDG_CONFIG_HOME", qPrintable(home.path()), 1);
    setenv("XDG_RUNTIME_DIR", qPrintable(home.path()), 1);

    // Keeps the menu bar inside the window, where it is laid out and painted as part of it,
    // instead of handing it to the desktop. Set before any menu bar is created.
    QApplication::setAttribute(Qt::AA_DontUseNativeMenuBar);
    QApplication application(argc, argv);
    // Otherwise closing the last window would ask the application to quit, and a later measurement
    // in this process could find its event loop ending early.
    QApplication::setQuitOnLastWindowClosed(false);

    // The child modes come after the environment and the application are set up, so they run under
    // the same settings, and before any measurement, so a child does not start the bench over
    // again.
    if (!options->waveCaptureChild.empty())
        return runWaveCaptureChild(options->waveCaptureChild);
    if (options->pulseChild)
        return runPulseChild();
    if (options->onlyPulse) {
        BenchReport report;
        // The servers are measured in turn and each one's rows and problems are added at once,
        // which keeps them together in the table.
        for (const SoundServer server : {SoundServer::PulseAudio, SoundServer::PipeWire}) {
            const PulseFigures pulse = measureThroughPulse(server, selfProgram(), options->bareOpenAl);
            addPulse(report, pulse, server);
            addProblems(report, pulse.problems);
        }
        return finish(report, *options);
    }
    if (options->onlyMemory) {
        BenchReport report;
        progress("memory by part: the real program under Xvfb, a bare window and a bare OpenAL Soft program");
        const MemoryFigures memory = measureMemory(options->game, options->bareWindow, options->bareOpenAl);
        addMemory(report, memory);
        addProblems(report, memory.problems);
        return finish(report, *options);
    }
    // A lambda, so that Wine is started only on the paths that call it. With no build given it
    // returns figures holding just the reason, which `addWine` turns into n/a rows.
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
        return finish(report, *options);
    }
    progress("start-up, 3 × 10 launches offscreen and under Xvfb");
    // The measurements are called one after another and not side by side, because each would
    // otherwise take in the load of its neighbours, above all in the latency and idle figures. The
    // report is put together after the last one.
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

    // The order of these calls is the order of the table. The PulseAudio problems go in before the
    // PipeWire rows, so that those of the two servers can be told apart.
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
    addIdleDetail(report, real);
    addProblems(report, startup.problems);
    addProblems(report, real.problems);
    addProblems(report, gaps.problems);
    addProblems(report, inProcess.problems);
    return finish(report, *options);
}
