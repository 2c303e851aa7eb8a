/*
 * Times how long a sound takes to be heard through a PulseAudio or PipeWire server, and how even a
 * stream of tones comes out. The measuring side starts the server and a recorder of its monitor,
 * then launches the bench again as a child that plays the game. The child prints its clock stamps
 * as tagged lines, and the parent matches them with the sounds in the recording. After the child
 * has ended, a reference program runs against the same server and recorder, so both sets of
 * figures come from one setup. The recorder has to run before the first client starts, and both
 * processes must share one clock.
 */
#include "PulseBench.h"

#include "BenchClock.h"
#include "ChildProcess.h"
#include "EventLoopWait.h"
#include "GameDriver.h"
#include "HeardTones.h"
#include "PipeWireDaemon.h"
#include "PulseDaemon.h"
#include "SinkRecorder.h"
#include "Timeouts.h"
#include "ToneLengths.h"

#include "engine/Game.h"
#include "platform/sound/AlsoftConfig.h"

#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <thread>

using namespace std::chrono_literals;

namespace {

// Thirty keys with the device paused and thirty with it running make 60 steps, far short of the
// 1000 tones of the resumed melody, so the keys do not reach its end.
constexpr int kKeysEachWay = 30;
// The game pauses its device 300 ms after the last sound: a key this long
// after the previous tone finds it paused, one soon after finds it running.
constexpr auto kBeforePausedKey = 700ms;
// Counted from the moment the previous lamp was seen to go dark, and well inside the 300 ms after
// which the device pauses.
constexpr auto kBeforeRunningKey = 60ms;
constexpr int kReplayTones = 150;
constexpr int kReplaysEachWay = 2;  // 300 tones idle, 300 beside two busy loops
constexpr int kReferencePlays = 50;
// As many as the game's idle replays, so that rare cuts and odd gaps compare by count.
constexpr int kReferenceGapTones = kReplayTones * kReplaysEachWay;
constexpr int kLongMelody = 1000;
// Used as a tolerance either way when a sound's length is compared with a tone's, so a sound up to
// 88 samples shorter or longer still counts as whole.
constexpr int64_t kToneEndsRoundedToZero = 88;  // 2 ms
// Silence this much shorter than the 20 ms gap lies inside a tone.
constexpr double kNotAGapMs = 15.0;
// Serves twice: as the wait before the recording is read, so that the last sound has reached it,
// and as the slack after a stream's end within which a late sound still belongs to the stream.
constexpr auto kRecordingTail = 300ms;
// 128 samples, 2.9 ms: each read says when its last sample arrived.
constexpr int kRecorderReadSamples = 128;

// The raw tick count goes through the pipe as text. It means something to the other process only
// while both use the same clock type, with an epoch they share.
long long stamp(BenchClock::time_point at)
{
    return static_cast<long long>(at.time_since_epoch().count());
}

BenchClock::time_point fromStamp(long long value)
{
    return BenchClock::time_point(BenchClock::duration(value));
}

// Writes one line such as "replay 1000 5000 2": the tag, the stamps, then the extra number. An
// extra of 0 is printed, since zero busy loops is a real value; a negative one is left out. The
// flush matters because stdout is a pipe here and would otherwise hold lines back until its buffer
// fills.
void printEvent(const char* tag, std::initializer_list<BenchClock::time_point> times, int extra = -1)
{
    std::printf("%s", tag);
    for (const auto at : times)
        std::printf(" %lld", stamp(at));
    if (extra >= 0)
        std::printf(" %d", extra);
    std::printf("\n");
    std::fflush(stdout);
}

// The sounds heard of a stream of `tones` tones played from `begin` to `end`: the gaps between two
// whole tones, and the tones cut (a tone cut by silence shows as more sounds than tones).
void addStream(PulseFigures::Stream& stream, const std::vector<heard::HeardSound>& sounds, BenchClock::time_point begin,
               BenchClock::time_point end, int tones, const std::function<bool(const heard::HeardSound&)>& isWholeTone)
{
    std::vector<heard::HeardSound> inside;
    for (const auto& sound : sounds) {
        // A sound is heard somewhat after the player asked for it, so the window is extended at
        // the end but not at the beginning.
        if (sound.begin > begin && sound.begin < end + kRecordingTail)
            inside.push_back(sound);
    }
    stream.tones += tones;
    // With 150 tones played, 152 sounds give two dropouts. With 149 sounds the difference is
    // negative and counts as none, so a missing tone does not cancel dropouts already added from
    // an earlier replay.
    stream.dropouts += std::max(0, int(inside.size()) - tones);
    // Gaps between two whole tones only: a tone cut short would lengthen one.
    for (size_t i = 0; i + 1 < inside.size(); ++i) {
        const int64_t silence = inside[i + 1].span.first - inside[i].span.last;
        const double silenceMs = 1000.0 * double(silence) / SinkRecorder::kRate;
        // Two pieces of a cut tone lying 3 ms apart go to the dropout silences. A silence of 20 ms
        // beside a cut piece goes to neither list, because it is no gap between whole tones and
        // too long to lie inside one.
        if (isWholeTone(inside[i]) && isWholeTone(inside[i + 1]))
            stream.gapMs.push_back(silenceMs);
        else if (silenceMs < kNotAGapMs)
            stream.dropoutSilenceMs.push_back(silenceMs);
    }
}

// The bare OpenAL Soft program, run to its end: its output lines, each split at its first space.
std::vector<std::pair<std::string, long long>> runBare(const std::string& program, const std::string& mode, int count,
                                                       const ChildProcess::Environment& environment,
                                                       std::chrono::seconds timeout, std::string* why)
{
    ChildProcess::Launch launch;
    launch.arguments = {program, mode, std::to_string(count)};
    launch.environment = environment;
    launch.capture = ChildProcess::Capture::Stdout;
    std::vector<std::pair<std::string, long long>> lines;
    auto bare = ChildProcess::start(launch, why);
    if (!bare)
        return lines;
    // One deadline covers the whole output, not each line, so a program that keeps printing cannot
    // extend its time.
    const BenchClock::time_point deadline = BenchClock::now() + timeout;
    while (const auto line = bare->readLine(deadline)) {
        std::istringstream in(*line);
        std::string tag;
        long long value = 0;
        // A line without a number after its tag is skipped.
        if (in >> tag >> value)
            lines.emplace_back(tag, value);
    }
    // The lines read so far are still returned on a timeout. The text in `why` is what tells the
    // caller of a failure, so it must be empty before the call.
    if (!bare->waitUntil(BenchClock::now() + timeouts::kChildEnd))
        *why = "the bare OpenAL Soft program did not finish";
    return lines;
}

// Keeps `count` threads spinning for as long as the object lives. With a count of 0 it does
// nothing, which lets the idle and the loaded replays share one path. The threads hold `this`, so
// the object has to stay where it was built.
struct BusyLoops {
    explicit BusyLoops(int count)
    {
        for (int i = 0; i < count; ++i)
            loops.emplace_back([this] {
                // Being volatile, the counter has to be really written on each turn.
                volatile unsigned long spin = 0;
                while (!stop)
                    spin = spin + 1;
            });
    }
    ~BusyLoops()
    {
        // The flag must be set before the joins, which would otherwise wait for ever. The joins
        // are needed too: destroying a joinable std::thread ends the program.
        stop = true;
        for (auto& loop : loops)
            loop.join();
    }
    std::atomic<bool> stop{false};
    std::vector<std::thread> loops;
};

}  // namespace

// The game's side of the bench. It writes its results and problems to stdout, where the parent
// reads them, and returns 1 at the first problem; lines printed before that remain valid.
int runPulseChild()
{
    GameDriver driver;
    std::string problem;
    if (!driver.startGame1(&problem)) {
        std::printf("problem %s\n", problem.c_str());
        return 1;
    }
    Game& game = driver.game();
    if (!driver.resumeLongMelody(kLongMelody, &problem)) {
        std::printf("problem %s\n", problem.c_str());
        return 1;
    }
    PlayerView& view = driver.view();
    for (const bool paused : {true, false}) {
        for (int key = 0; key < kKeysEachWay; ++key) {
            // The wait starts when the previous flash has ended, so it sets the silence before the
            // key. The first running key follows the last paused one and therefore also finds a
            // recent tone.
            runFor(paused ? kBeforePausedKey : kBeforeRunningKey);
            // Taken before the key is posted, because a correct key moves the position on by one
            // and the wait below looks for just that step.
            const int position = game.pos();
            // Without this, the key time and the first lamp change read below would still be those
            // of the previous key.
            view.clear();
            view.postKey(keyForTone(game.tone(position)));
            const bool flashed = runUntil([&] { return game.pos() == position + 1 && view.darkeningsSeen() == 1; },
                                          timeouts::kFlash);
            // The order of the tests matters: the first lamp change is looked at only once a
            // darkening has been seen, so the list is not empty by then. A first change below 0
            // means the lamps went dark without one having been seen to light.
            if (!flashed || !view.keyArrivedAt() || view.lampChanges().front().tone < 0) {
                std::printf("problem a correct key did not flash its lamp\n");
                return 1;
            }
            printEvent(paused ? "paused" : "running", {*view.keyArrivedAt(), view.lampChanges().front().paintedAt});
        }
    }
    for (const int loops : {0, 2}) {
        // Lives across both replays of this load and is joined before the next load begins.
        BusyLoops busy(loops);
        for (int replay = 0; replay < kReplaysEachWay; ++replay) {
            const BenchClock::time_point begin = BenchClock::now();
            if (!driver.replayMelody(kReplayTones, &problem)) {
                std::printf("problem %s\n", problem.c_str());
                return 1;
            }
            // The second stamp is taken here, after the replay has returned, and the number of
            // loops tells the parent which stream the replay belongs to.
            printEvent("replay", {begin, BenchClock::now()}, loops);
        }
    }
    return 0;
}

// Without a server or a recorder it sets `notMeasuredBecause` and stops. Later failures go to
// `problems` instead, and the figures gathered up to then are kept.
PulseFigures measureThroughPulse(SoundServer server, const std::string& benchProgram,
                                 const std::string& referenceProgram)
{
    PulseFigures figures;
    const std::string name = server == SoundServer::PulseAudio ? "pulseaudio" : "pipewire";
    std::string why;
    std::unique_ptr<PulseDaemon> pulseAudio;
    std::unique_ptr<PipeWireDaemon> pipeWire;
    std::map<std::string, std::string> clientEnvironment;
    std::string address, monitor;
    if (server == SoundServer::PulseAudio) {
        pulseAudio = PulseDaemon::start(&why);
        if (pulseAudio) {
            clientEnvironment = pulseAudio->clientEnvironment();
            address = pulseAudio->serverAddress();
            monitor = PulseDaemon::monitorSourceName();
        }
    } else {
        pipeWire = PipeWireDaemon::start(&why);
        if (pipeWire) {
            clientEnvironment = pipeWire->clientEnvironment();
            address = pipeWire->serverAddress();
            monitor = PipeWireDaemon::monitorSourceName();
        }
    }
    // An empty address stands for a server that did not start, whichever of the two was asked for.
    if (address.empty()) {
        figures.notMeasuredBecause = why;
        return figures;
    }
    const auto recorder = SinkRecorder::start(address, monitor, &why, kRecorderReadSamples);
    if (!recorder) {
        figures.notMeasuredBecause = why;
        return figures;
    }
    // Naming this one driver keeps OpenAL Soft from falling back to another, whose sound would not
    // reach the recorded sink. The server's own variables are added next and win over an equal
    // name.
    ChildProcess::Environment environment{{"ALSOFT_DRIVERS", "pulse"}};
    for (const auto& [variable, value] : clientEnvironment)
        environment[variable] = value;

    // The game.
    const BenchClock::time_point gameFrom = BenchClock::now();
    ChildProcess::Launch launch;
    launch.arguments = {benchProgram, kPulseChildOption};
    launch.environment = environment;
    launch.capture = ChildProcess::Capture::Stdout;
    auto child = ChildProcess::start(launch, &why);
    if (!child) {
        figures.problems.push_back(name + ": " + why);
        return figures;
    }
    struct Key {
        bool paused;
        BenchClock::time_point keyAt, lampAt;
    };
    struct Replay {
        BenchClock::time_point begin, end;
        int loops;
    };
    std::vector<Key> keys;
    std::vector<Replay> replays;
    const auto tones = readToneSamples();
    if (!tones) {
        figures.problems.push_back(name + ": the tones compiled into the game cannot be read");
        return figures;
    }
    // 16-bit output rounds the quietest samples at a tone's ends to zero.
    auto isWholeTone = [&](const heard::HeardSound& sound) {
        return std::any_of(tones->begin(), tones->end(), [&](const ToneSamples& tone) {
            // A tone of 10000 samples with 10 zeros in front and 30 behind sounds for 9960, so
            // sounds of 9872 to 10048 samples match it. Matching any one of the tones is enough.
            const int64_t sounding = tone.length - tone.leadingZeros - tone.trailingZeros;
            return std::abs(sound.samples() - sounding) <= kToneEndsRoundedToZero;
        });
    };
    const BenchClock::time_point deadline = BenchClock::now() + timeouts::kPulseChild;
    while (const auto line = child->readLine(deadline)) {
        std::istringstream in(*line);
        std::string tag;
        in >> tag;
        long long a = 0, b = 0;
        int loops = 0;
        if (tag == "paused" || tag == "running") {
            in >> a >> b;
            keys.push_back({tag == "paused", fromStamp(a), fromStamp(b)});
        } else if (tag == "replay") {
            in >> a >> b >> loops;
            replays.push_back({fromStamp(a), fromStamp(b), loops});
        } else if (tag == "problem") {
            // Skips the tag and the space after it, leaving the child's own message.
            figures.problems.push_back(name + ", the game: " + line->substr(tag.size() + 1));
        }
    }
    if (!child->waitUntil(BenchClock::now() + timeouts::kChildEnd))
        figures.problems.push_back(name + ": the game did not finish (it may hang on the pulse driver)");
    std::this_thread::sleep_for(kRecordingTail);
    const auto sounds = heard::soundsSince(*recorder, gameFrom);
    for (const Key& key : keys) {
        const auto* sound = heard::heardAfter(sounds, key.keyAt);
        // A key whose sound was not found adds no figure to either list.
        if (!sound)
            continue;
        (key.paused ? figures.keyToHeardPausedMs : figures.keyToHeardRunningMs)
            .push_back(millisecondsBetween(key.keyAt, sound->begin));
        // Measured to the same sound as the key's figure; keys with the device paused and running
        // are pooled here.
        figures.lampToHeardMs.push_back(millisecondsBetween(key.lampAt, sound->begin));
    }
    // Each replay is added by itself, so the silence between two replays is not taken for a gap.
    // Two replays of 150 tones give 300 tones but at most 298 gaps.
    for (const Replay& replay : replays)
        addStream(replay.loops ? figures.loaded : figures.idle, sounds, replay.begin, replay.end, kReplayTones,
                  isWholeTone);

    // The references, on the same server with the game's configuration.
    QTemporaryDir directory;
    const std::string configPath = directory.filePath(QStringLiteral("alsoft.conf")).toStdString();
    // The unnamed stream closes at the end of this statement, so the file is complete before the
    // reference program starts. The temporary directory lives until the function returns, which
    // covers both reference runs.
    std::ofstream(configPath) << AlsoftConfig::contents();
    environment["ALSOFT_CONF"] = configPath;
    const BenchClock::time_point referenceFrom = BenchClock::now();
    why.clear();
    std::vector<BenchClock::time_point> plays;
    // The program has run to its end before the first turn of this loop, so `why` is settled when
    // it is tested below.
    for (const auto& [tag, at] : runBare(referenceProgram, "plays", kReferencePlays, environment, timeouts::kBarePlays, &why)) {
        if (tag == "play")
            plays.push_back(fromStamp(at));
    }
    if (!why.empty())
        figures.problems.push_back(name + " reference: " + why);
    std::this_thread::sleep_for(kRecordingTail);
    const auto referenceSounds = heard::soundsSince(*recorder, referenceFrom);
    for (const auto at : plays) {
        if (const auto* sound = heard::heardAfter(referenceSounds, at))
            figures.referenceToHeardMs.push_back(millisecondsBetween(at, sound->begin));
    }

    const BenchClock::time_point streamFrom = BenchClock::now();
    why.clear();
    std::optional<BenchClock::time_point> begin, end;
    int64_t toneSamples = 0;
    for (const auto& [tag, value] :
         runBare(referenceProgram, "gaps", kReferenceGapTones, environment, timeouts::kBareGaps, &why)) {
        if (tag == "tone-samples")
            toneSamples = value;
        else if (tag == "begin")
            begin = fromStamp(value);
        else if (tag == "end")
            end = fromStamp(value);
    }
    // All three values are needed to place the stream in the recording and to tell whole tones
    // from cut ones. The key and play figures already gathered are still returned.
    if (!why.empty() || !begin || !end || toneSamples <= 0) {
        figures.problems.push_back(name + " reference stream: " + (why.empty() ? "it did not play through" : why));
        return figures;
    }
    std::this_thread::sleep_for(kRecordingTail);
    addStream(figures.reference, heard::soundsSince(*recorder, streamFrom), *begin, *end, kReferenceGapTones,
              [toneSamples](const heard::HeardSound& sound) {
                  // The reference stream has a single tone length, the one the program reported,
                  // so no search through the game's tones is needed.
                  return std::abs(sound.samples() - toneSamples) <= kToneEndsRoundedToZero;
              });
    return figures;
}
