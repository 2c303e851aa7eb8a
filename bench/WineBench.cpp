/*
 * Runs the Windows build of the game and two bare programs under Wine, and measures them from the
 * Linux side. A private sound daemon, an X server, a Wine prefix and a recording of the sound
 * output are set up in that order, each needing the ones before. Pixels read from the X server
 * tell when a lamp or square changes, and the recording tells when a sound began. Keys are sent
 * through the same X connection, so one clock times cause and effect. A failed set-up step ends
 * the run with a reason, while a failed measurement adds a problem and lets the others go on.
 */
#include "WineBench.h"

#include "BenchClock.h"
#include "GameDriver.h"
#include "HeardTones.h"
#include "ProcStats.h"
#include "PulseDaemon.h"
#include "ShownProgram.h"
#include "SinkRecorder.h"
#include "Timeouts.h"
#include "board/ButtonPositions.h"
#include "resources/AssetNames.h"
#include "resources/Strings.h"

#include <QImage>

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <thread>

using namespace std::chrono_literals;

// Named: the bench is built as one unit, beside other files' constants of the same names.
namespace wineRows {

// Time for sounds already on their way to reach the recording before it is evaluated.
constexpr auto kRecordingTail = 300ms;
// Bounds how finely a change on the screen can be timed, together with the time one reading of the
// pixels takes.
constexpr auto kPollInterval = 200us;
constexpr auto kReplayPollInterval = 2ms;
// As on Linux: the game closes its device 300 ms after the last sound.
constexpr auto kBeforeClosedKey = 700ms;
// Well under the 300 ms after which the device closes, so such a key finds it still open.
constexpr auto kBeforeOpenKey = 60ms;
// Past the device closing 300 ms after the last sound, and Wine's sound threads ending with it.
constexpr auto kIdleSettling = 1s;
constexpr auto kIdleWindow = 1s;
constexpr int kBareRounds = 20;
constexpr int kSquareKeys = 30;
constexpr auto kBetweenSquareKeys = 100ms;
constexpr int kBoardSize = 512;
// The bare window's square (BareWindowMain.cpp).
constexpr XArea kBareSquare{248, 248, 16, 16};
// Mean difference over a lamp's middle, summed over red, green and blue, beyond which it is lit:
// a lit lamp differs from the board by far more, a dark one by nothing.
constexpr int kLitDifference = 60;
constexpr int kSampleRate = 44100;
constexpr size_t kFlowingSamples = kSampleRate / 5;  // 200 ms

// Wine shows the host's root directory as drive Z:, so /tmp/a.wav becomes Z:\\tmp\\a.wav. The path
// has to be absolute.
std::string windowsPath(const std::string& hostPath)
{
    std::string path = "Z:" + hostPath;
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}

// Compares red, green and blue and ignores the bits above them: 0x102030 against 0x122130 gives 2
// + 1 + 0 = 3.
int channelDifference(unsigned long a, unsigned long b)
{
    int sum = 0;
    for (const int shift : {16, 8, 0})
        sum += std::abs(int((a >> shift) & 0xff) - int((b >> shift) & 0xff));
    return sum;
}

// One run over all measurements, writing into the caller's figures. It keeps references to its
// arguments, so these must outlive it.
class WineRun {
public:
    WineRun(const std::string& build, const std::string& toneWave, WineFigures& figures)
        : build_(build), toneWave_(toneWave), figures_(figures)
    {
    }

    void run()
    {
        namespace fs = std::filesystem;
        runner_ = build_ + "/run-under-wine";
        // Looks for all the programs before starting any service, so a missing build costs no
        // set-up time.
        for (const std::string& file : {runner_, build_ + "/app/vindrel.exe", bareWindow(), bareWaveOut()}) {
            if (!fs::exists(file)) {
                figures_.notMeasuredBecause = "no Windows build (" + file + " is missing; make windows builds one)";
                return;
            }
        }
        std::string why;
        pulse_ = PulseDaemon::start(&why);
        if (!pulse_)
            return notMeasured(why);
        server_ = XvfbServer::start(&why);
        if (!server_)
            return notMeasured(why);
        x_ = XClient::connect(server_->display(), &why);
        if (!x_)
            return notMeasured(why);
        // Must be filled before the first call of start(), which hands a copy to each program. The
        // same prefix has to reach the wineserver calls too, as it decides which server they
        // address.
        environment_ = {{"WINEPREFIX", build_ + "/bench-wine-prefix"}, {"DISPLAY", server_->display()}};
        for (const auto& [variable, value] : pulse_->clientEnvironment())
            environment_[variable] = value;
        // The prefix is made once; its sound goes to Wine's PulseAudio driver and no other.
        if (!runToEnd({runner_, "reg", "add", "HKCU\\Software\\Wine\\Drivers", "/v", "Audio", "/d", "pulse", "/f"},
                      timeouts::kWineSetUp))
            return notMeasured("Wine could not set up its prefix");
        // A Wine server that stays, as on a desktop where Wine already runs: no launch pays for its start.
        runToEnd({"wineserver", "-w"}, timeouts::kWineServer);
        // The call before waits for the server that the registry command started to end. This one
        // then starts a server that persists when its last client has gone.
        runToEnd({"wineserver", "-p"}, timeouts::kWineServer);
        recorder_ = SinkRecorder::start(pulse_->serverAddress(), PulseDaemon::monitorSourceName(), &why);
        // Samples must be arriving before anything is measured, or early sounds would be absent
        // from the recording. If there is no recorder, the wait is skipped and `why` holds the
        // reason.
        if (!recorder_ || !waitForRecording())
            return notMeasured(recorder_ ? "the sink's recording did not flow" : why);

        measureStartup();
        playGame();
        watchBareSquare();
        playBareTones();
        // A persistent server does not end by itself, so it is told to. Doing so earlier would
        // make the next launch pay for a new one.
        runToEnd({"wineserver", "-k"}, timeouts::kWineServer);
    }

private:
    std::string bareWindow() const { return build_ + "/bench/windows/vindrel-bench-bare-window.exe"; }
    std::string bareWaveOut() const { return build_ + "/bench/windows/vindrel-bench-bare-waveout.exe"; }
    // For what stops the whole run; fail() below is for a single measurement, whose earlier
    // figures are kept.
    void notMeasured(const std::string& why) { figures_.notMeasuredBecause = why; }
    void fail(const std::string& problem) { figures_.problems.push_back("under Wine: " + problem); }

    // A failed start is recorded as a problem here, so callers need to check for null but not
    // report it again.
    std::unique_ptr<ChildProcess> start(std::vector<std::string> arguments,
                                        ChildProcess::Capture capture = ChildProcess::Capture::None)
    {
        ChildProcess::Launch launch;
        launch.arguments = std::move(arguments);
        launch.environment = environment_;
        launch.capture = capture;
        std::string why;
        auto child = ChildProcess::start(launch, &why);
        if (!child)
            fail(why);
        return child;
    }

    // True for an exit status of 0 within the timeout. A failed start, another status and a
    // timeout all give false.
    bool runToEnd(std::vector<std::string> arguments, std::chrono::seconds timeout)
    {
        auto child = start(std::move(arguments));
        const auto status = child ? child->waitUntil(BenchClock::now() + timeout) : std::nullopt;
        return status && *status == 0;
    }

    bool waitForRecording()
    {
        // Counts from what is already there, so old samples do not pass for a flowing recording.
        const size_t from = recorder_->sampleCount();
        const BenchClock::time_point deadline = BenchClock::now() + timeouts::kRecordingFlows;
        while (recorder_->sampleCount() < from + kFlowingSamples) {
            if (BenchClock::now() > deadline)
                return false;
            std::this_thread::sleep_for(10ms);
        }
        return true;
    }

    // The program launched and its window mapped, or nothing (with a problem) when it did not show.
    struct Shown : ShownProgram {
        // From the start of the process to the first sight of the window.
        double ms = 0;
        int top = 0;  // where the client area's 512 x 512 begins, below the menu bar
    };
    std::optional<Shown> launch(std::vector<std::string> arguments, const std::string& title)
    {
        ChildProcess::Launch launch;
        launch.arguments = std::move(arguments);
        launch.environment = environment_;
        std::string why;
        auto shown = launchShown(launch, *x_, title, &why);
        // The window can vanish between being seen and being asked for its area, which is why the
        // message below tells two failures apart.
        const auto area = shown ? x_->area(shown->window) : std::nullopt;
        if (!area) {
            fail(shown ? "the window \"" + title + "\" has gone" : why);
            return std::nullopt;
        }
        // Moves the process and window into the larger type; the two fields of its own start at
        // zero and are set next.
        Shown result{std::move(*shown)};
        result.ms = millisecondsBetween(result.process->startedAt(), result.shownAt);
        // What the window has beyond the board's height is taken as the menu bar: a height of 532
        // gives 20. Positions on the board need this added to become window positions.
        result.top = area->height - kBoardSize;
        return result;
    }

    void measureStartup()
    {
        const std::vector<std::string> game{runner_, build_ + "/app/vindrel.exe"};
        const std::vector<std::string> bare{runner_, bareWindow(), "--menu-bar"};
        // The first launches fill the caches; they are not counted.
        for (int round = -1; round < kWineLaunches; ++round) {
            const auto gameShown = launch(game, kAppName);
            const auto bareShown = launch(bare, "bare window");
            // A round counts if both windows showed, which keeps the three lists equally long and
            // their entries paired.
            if (round < 0 || !gameShown || !bareShown)
                continue;
            figures_.gameShownMs.push_back(gameShown->ms);
            figures_.bareShownMs.push_back(bareShown->ms);
            figures_.ratios.push_back(gameShown->ms / bareShown->ms);
        }
    }

    // Context switches of all the process's threads, per second, over one-second windows.
    std::vector<double> wakeUps(pid_t pid)
    {
        // Takes the threads' counters at the edges of each window and turns the difference into a
        // rate.
        std::vector<double> perSecond;
        std::map<int, ThreadUse> before = threadUse(pid);
        BenchClock::time_point from = BenchClock::now();
        for (int window = 0; window < kWineIdleWindows; ++window) {
            std::this_thread::sleep_until(from + kIdleWindow);
            const std::map<int, ThreadUse> after = threadUse(pid);
            const BenchClock::time_point to = BenchClock::now();
            const double switches = double(totalUse(before, after).contextSwitches);
            // Divides by the time that really passed, since a sleep can overrun: 30 switches in
            // 1.2 s are 25 per second.
            perSecond.push_back(switches / (millisecondsBetween(from, to) / 1000.0));
            // The end of one window is the start of the next, so no switch falls between two
            // windows.
            before = after;
            from = to;
        }
        return perSecond;
    }

    // The game's lamps as the X server shows them, against the board's own picture.
    class Lamps {
    public:
        // Stores the unlit colours of each lamp's middle from the bitmap, without the menu bar's
        // offset, as the picture begins at the board itself. The mask removes the alpha byte.
        // Pixels are stored row by row, and lit() compares them by index.
        Lamps(XClient& x, const Shown& shown) : x_(x), window_(shown.window), top_(shown.top)
        {
            const QImage board = QImage(assets::kBoardBitmap).convertToFormat(QImage::Format_RGB32);
            for (int tone = 0; tone < kToneCount; ++tone) {
                const XArea area = middle(tone);
                for (int y = 0; y < area.height; ++y) {
                    for (int x = 0; x < area.width; ++x)
                        dark_[size_t(tone)].push_back(board.pixel(area.x + x, area.y + y) & 0xffffff);
                }
            }
        }

        // Reads the lamp's pixels from the window afresh at each call and compares them with the
        // stored dark ones.
        bool lit(int tone) const
        {
            XArea area = middle(tone);
            area.y += top_;
            const std::vector<unsigned long> pixels = x_.pixels(window_, area);
            const std::vector<unsigned long>& dark = dark_[size_t(tone)];
            // An area that could not be read whole counts as not lit, and the comparison below
            // needs equal sizes.
            if (pixels.size() != dark.size())
                return false;
            int difference = 0;
            for (size_t i = 0; i < pixels.size(); ++i)
                difference += channelDifference(pixels[i], dark[i]);
            // Compares the sum with the limit for all pixels, which saves a division: for 64
            // pixels the sum must exceed 60 x 64 = 3840.
            return difference > kLitDifference * int(pixels.size());
        }

        // Gives the lowest tone if several lamps are lit at once.
        std::optional<int> litLamp() const
        {
            for (int tone = 0; tone < kToneCount; ++tone) {
                if (lit(tone))
                    return tone;
            }
            return std::nullopt;
        }

    private:
        // The middle 8 x 8 of a lamp's square, in client pixels.
        static XArea middle(int tone)
        {
            // Half the lamp less half of 8 centres the area: for a lamp of size 80 at x = 100 it
            // covers x = 136 to 143. Staying in the middle keeps the lamp's edges out of the
            // comparison.
            const LampPosition& lamp = ButtonPositions[size_t(tone)];
            return {lamp.x + kLampSize / 2 - 4, lamp.y + kLampSize / 2 - 4, 8, 8};
        }

        // Refers to the connection of the run, so a Lamps object must not outlive it.
        XClient& x_;
        XWindow window_;
        int top_;
        std::array<std::vector<unsigned long>, kToneCount> dark_;
    };

    // The tones lit from now until `count` have been lit and all lamps are dark again.
    static std::optional<std::vector<int>> watchReplay(const Lamps& lamps, int count)
    {
        std::vector<int> lit;
        // The lamp seen at the previous poll, or nothing when all were dark.
        std::optional<int> shown;
        const BenchClock::time_point deadline = BenchClock::now() + timeouts::kSequence;
        while (BenchClock::now() < deadline) {
            const std::optional<int> now = lamps.litLamp();
            // Notes a lamp when it differs from the previous poll, so a lamp held over many polls
            // counts once. Readings of none, 2, 2, none, 2 give the tones 2, 2: a repeated tone is
            // told apart by the darkness between.
            if (now && now != shown)
                lit.push_back(*now);
            shown = now;
            // Waits for darkness even when enough tones are noted, so the last flash is over on
            // return. More than `count` tones may come back, which a caller that needs an exact
            // number has to check.
            if (!shown && int(lit.size()) >= count)
                return lit;
            std::this_thread::sleep_for(kReplayPollInterval);
        }
        return std::nullopt;
    }

    template <typename Condition>
    static std::optional<BenchClock::time_point> pollUntil(Condition condition, std::chrono::milliseconds timeout)
    {
        // The condition is tried at once, before any sleep. The time returned is taken after it
        // held, and so includes the reading that proved it.
        const BenchClock::time_point deadline = BenchClock::now() + timeout;
        while (BenchClock::now() < deadline) {
            if (condition())
                return BenchClock::now();
            std::this_thread::sleep_for(kPollInterval);
        }
        return std::nullopt;
    }

    // A moment from which a sound is awaited, and whether the device was closed then. It serves
    // the typed keys and the bare program's tones alike.
    struct SentKey {
        BenchClock::time_point at;
        bool deviceClosed;
    };

    // From each start to the first sound heard after it, once the sink has caught up with the last.
    void timeToHeard(BenchClock::time_point soundsFrom, const std::vector<SentKey>& starts,
                     std::vector<double>& closedMs, std::vector<double>& openMs)
    {
        std::this_thread::sleep_for(kRecordingTail);
        const std::vector<heard::HeardSound> sounds = heard::soundsSince(*recorder_, soundsFrom);
        for (const SentKey& start : starts) {
            // A start with no sound after it adds no figure, so the lists can be shorter than
            // `starts`. The rest are divided by the state of the device.
            if (const heard::HeardSound* sound = heard::heardAfter(sounds, start.at))
                (start.deviceClosed ? closedMs : openMs).push_back(millisecondsBetween(start.at, sound->begin));
        }
    }

    // Game 1 for kWineTurns turns: each melody learnt from the lamps of its replay and typed back,
    // the first key of a turn after the device has closed, each further key 60 ms after the tone before.
    void playGame()
    {
        // The game stays open for the whole method, through its invitation, an idle spell and all
        // turns. The melody is not known in advance, so each step depends on having seen the one
        // before.
        auto shown = launch({runner_, build_ + "/app/vindrel.exe"}, kAppName);
        if (!shown)
            return;
        const Lamps lamps(*x_, *shown);
        // Taken before any key is sent, so that the recording is later evaluated over all of them.
        const BenchClock::time_point soundsFrom = BenchClock::now();
        // The invitation lights all four lamps, the last one last.
        if (!watchReplay(lamps, kToneCount))
            return fail("the game's invitation was not seen");
        // The idle rate is measured before a game begins, while no lamp or sound is due.
        std::this_thread::sleep_for(kIdleSettling);
        figures_.idleWakeupsPerSecond = wakeUps(shown->process->pid());

        std::vector<SentKey> keys;
        // Outside a game the key of tone 0 means New 1.
        if (!x_->type(shown->window, std::string(1, keyForTone(0))))
            return fail("cannot type into the game's window");
        for (int turn = 1; turn <= kWineTurns; ++turn) {
            // Starts watching right after the key that began the game or after the last lamp of
            // the previous turn went dark, so that the first tone is not missed.
            const auto melody = watchReplay(lamps, turn);
            // Turn n replays n tones. A different number means that a flash was missed or misread,
            // and typing such a melody back would be a mistake in the game.
            if (!melody || int(melody->size()) != turn)
                return fail("the replay of turn " + std::to_string(turn) + " was not seen whole");
            std::this_thread::sleep_for(kBeforeClosedKey);
            for (size_t i = 0; i < melody->size(); ++i) {
                const int tone = (*melody)[i];
                if (i > 0)
                    std::this_thread::sleep_for(kBeforeOpenKey);
                // Taken before the key is sent, so the cost of sending it is part of the measured
                // time.
                const BenchClock::time_point sentAt = BenchClock::now();
                x_->type(shown->window, std::string(1, keyForTone(tone)));
                const auto litAt = pollUntil([&] { return lamps.lit(tone); }, timeouts::kFlash);
                if (!litAt)
                    return fail("a correct key did not light its lamp");
                figures_.keyToLampMs.push_back(millisecondsBetween(sentAt, *litAt));
                // The first key of a turn follows the long pause and meets a closed device; the
                // others meet an open one.
                keys.push_back({sentAt, i == 0});
                // If the lamp were still lit, a second key of the same tone would find it so at
                // once and yield a time near zero.
                if (!pollUntil([&] { return !lamps.lit(tone); }, timeouts::kFlash))
                    return fail("a lamp lit by a key did not go dark");
            }
        }
        // Reached when all turns succeed. A failure before this leaves the lamp times gathered so
        // far but no times to a sound.
        timeToHeard(soundsFrom, keys, figures_.keyToHeardClosedMs, figures_.keyToHeardOpenMs);
    }

    // The counterpart of the key-to-lamp measurement with a program that does little else: a key
    // switches a square between black and white.
    void watchBareSquare()
    {
        auto shown = launch({runner_, bareWindow(), "--key-square"}, "bare window");
        if (!shown)
            return;
        XArea square = kBareSquare;
        square.y += shown->top;
        // Lit means that all pixels are white. An empty reading would satisfy the test for all, so
        // it is ruled out first.
        auto squareLit = [&] {
            const std::vector<unsigned long> pixels = x_->pixels(shown->window, square);
            return !pixels.empty() && std::all_of(pixels.begin(), pixels.end(),
                                                  [](unsigned long pixel) { return (pixel & 0xffffff) == 0xffffff; });
        };
        // Painted black first, then left alone as the game is after its invitation.
        auto squareBlack = [&] {
            const std::vector<unsigned long> pixels = x_->pixels(shown->window, square);
            return !pixels.empty() && std::all_of(pixels.begin(), pixels.end(),
                                                  [](unsigned long pixel) { return (pixel & 0xffffff) == 0; });
        };
        // Makes sure of the black starting state on which the alternation in the loop below
        // depends.
        if (!pollUntil(squareBlack, timeouts::kFlash))
            return fail("the bare window was not painted");
        std::this_thread::sleep_for(kIdleSettling);
        figures_.bareIdleWakeupsPerSecond = wakeUps(shown->process->pid());
        for (int key = 0; key < kSquareKeys; ++key) {
            // The square starts black and each key switches it, so even keys find it black and odd
            // ones find it lit.
            const bool wasLit = key % 2 == 1;
            const BenchClock::time_point sentAt = BenchClock::now();
            x_->type(shown->window, "a");
            // Waits for the opposite of the state before the key. Once a lit square has one pixel
            // that is not white, it counts as changed.
            const auto changedAt = pollUntil([&] { return squareLit() != wasLit; }, timeouts::kFlash);
            if (!changedAt)
                return fail("the bare window's square did not change at a key");
            figures_.bareKeyToSquareMs.push_back(millisecondsBetween(sentAt, *changedAt));
            std::this_thread::sleep_for(kBetweenSquareKeys);
        }
    }

    // Plays the tone through a bare program that prints a line for each play, giving sound times
    // to set beside the game's.
    void playBareTones()
    {
        const BenchClock::time_point soundsFrom = BenchClock::now();
        auto bare = start({runner_, bareWaveOut(), windowsPath(toneWave_), std::to_string(kBareRounds)},
                          ChildProcess::Capture::Stdout);
        if (!bare)
            return;
        std::vector<SentKey> plays;
        const BenchClock::time_point deadline = BenchClock::now() + timeouts::kBareWaveOut;
        while (auto line = bare->readLine(deadline)) {
            // Stamped as soon as the line arrives, before it is examined, because this is the
            // start from which the sound is timed.
            const BenchClock::time_point at = BenchClock::now();
            // A Windows program's text output ends its lines with CR LF.
            if (!line->empty() && line->back() == '\r')
                line->pop_back();
            // The word tells the state of the device at that play; other lines of output are
            // ignored.
            if (*line == "closed" || *line == "open")
                plays.push_back({at, *line == "closed"});
        }
        const auto status = bare->waitUntil(BenchClock::now() + timeouts::kChildEnd);
        // Two plays are expected per round, 40 for 20 rounds. A shortfall is reported, and the
        // plays that were announced are still evaluated below.
        if (!status || *status != 0 || int(plays.size()) != 2 * kBareRounds)
            fail("the bare waveOut program did not play all its tones");
        timeToHeard(soundsFrom, plays, figures_.bareToHeardClosedMs, figures_.bareToHeardOpenMs);
    }

    const std::string& build_;
    const std::string& toneWave_;
    WineFigures& figures_;
    std::string runner_;
    ChildProcess::Environment environment_;
    // Destroyed from last to first: the recorder goes before the daemon it listens to, and the X
    // connection before its server. Reordering these members would reverse that.
    std::unique_ptr<PulseDaemon> pulse_;
    std::unique_ptr<XvfbServer> server_;
    std::unique_ptr<XClient> x_;
    std::unique_ptr<SinkRecorder> recorder_;
};

}  // namespace wineRows

// The run is a temporary, so its services are taken down at the end of that statement, before the
// figures it refers to are returned.
WineFigures measureUnderWine(const std::string& windowsBuild, const std::string& toneWave)
{
    WineFigures figures;
    wineRows::WineRun(windowsBuild, toneWave, figures).run();
    return figures;
}
