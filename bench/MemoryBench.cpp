#include "MemoryBench.h"

#include "BenchClock.h"
#include "ChildProcess.h"
#include "GameDriver.h"
#include "ProcStats.h"
#include "app/StartupAssets.h"
#include "app/ThreadName.h"
#include "platform/sound/AlsoftConfig.h"
#include "platform/sound/SampleTime.h"
#include "platform/sound/WaveFile.h"
#include "resources/Strings.h"
#include "tests/support/XDisplay.h"

#include <QFile>
#include <QTemporaryDir>

#include <signal.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <thread>

using namespace std::chrono_literals;

// Named: the bench is built as one unit, beside the other benches' own helpers.
namespace memoryBench {

constexpr auto kWindowTimeout = 15s;
constexpr auto kSequenceTimeout = 10s;
constexpr auto kGameOverTimeout = 20s;
constexpr auto kPollInterval = 2ms;
constexpr auto kStopTimeout = 3s;
constexpr auto kBarePaintTimeout = 15s;
// After its first flush the bare window is left a moment, as the game is left its start-up.
constexpr auto kBareSettling = 1s;
constexpr auto kBareOpenAlTimeout = 10s;
constexpr double kKbPerMb = 1024.0;
constexpr double kBytesPerMb = 1024.0 * 1024.0;

const std::string kMemoryLine = "vindrel.startup.memory: ";
const std::string kDeviceMilestone = "sound device opening";
const std::string kFlushLine = "qt.widgets.painting: Flushing ";
const std::string kTopLevelLine = kFlushLine + "top level";

using Environment = std::map<std::string, std::optional<std::string>>;

std::optional<long> statusKb(pid_t pid, const std::string& field)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(field + ":", 0) == 0)
            return std::atol(line.c_str() + field.size() + 1);
    return std::nullopt;
}

// "... VmRSS <kB> ..." in a line; nothing without it.
std::optional<long> fieldOf(const std::string& line, const std::string& name)
{
    std::istringstream words(line);
    std::string word;
    while (words >> word)
        if (word == name && words >> word)
            return std::atol(word.c_str());
    return std::nullopt;
}

// A playback sequence seen from outside: a worker thread of its name appears and goes.
class Sequences {
public:
    explicit Sequences(pid_t pid) : pid_(pid), known_(threadIdsNamed(pid, kPlaybackThreadName)) {}

    bool waitForOne(std::chrono::seconds timeout)
    {
        const auto deadline = BenchClock::now() + timeout;
        std::optional<int> tid;
        while (BenchClock::now() < deadline) {
            const std::set<int> now = threadIdsNamed(pid_, kPlaybackThreadName);
            if (!tid) {
                for (const int id : now)
                    if (!known_.contains(id))
                        tid = id;
                if (tid)
                    known_.insert(*tid);
            } else if (!now.contains(*tid)) {
                return true;
            }
            std::this_thread::sleep_for(kPollInterval);
        }
        return false;
    }

private:
    pid_t pid_;
    std::set<int> known_;
};

struct GameRun {
    std::optional<double> peakMb;
    std::optional<double> deviceIncreaseMb;
};

// The same course as the real program's peak row: start-up and its invitation, New 1 typed, the
// replay, and the game over of the time limit.
GameRun runGame(const std::string& program, const std::string& display, const Environment& ratio, XClient& x,
                std::string* problem)
{
    GameRun run;
    QTemporaryDir home;
    ChildProcess::Launch launch;
    launch.arguments = {program};
    launch.environment = ratio;
    launch.environment["QT_QPA_PLATFORM"] = "xcb";
    launch.environment["DISPLAY"] = display;
    launch.environment["XDG_CONFIG_HOME"] = home.path().toStdString();
    launch.environment["ALSOFT_DRIVERS"] = "null";
    launch.environment["QT_LOGGING_RULES"] = "vindrel.startup.memory=true";
    launch.environment["QT_MESSAGE_PATTERN"] = "%{category}: %{message}";
    launch.capture = ChildProcess::Capture::Stderr;
    auto game = ChildProcess::start(launch, problem);
    if (!game)
        return run;
    const pid_t pid = game->pid();
    const auto window = x.waitForWindow(pid, kAppName, XWindowKind::Main, kWindowTimeout);
    Sequences sequences(pid);
    if (!window) {
        *problem = "the game's window did not appear";
    } else if (!sequences.waitForOne(kSequenceTimeout)) {
        *problem = "the start-up invitation did not play";
    } else {
        std::optional<long> atOpening;
        while (const auto line = game->readLine(BenchClock::now() + 1s)) {
            if (line->rfind(kMemoryLine + kDeviceMilestone + ":", 0) == 0)
                atOpening = fieldOf(*line, "VmRSS");
            if (atOpening)
                break;
        }
        const auto afterInvitation = statusKb(pid, "VmRSS");
        if (atOpening && afterInvitation)
            run.deviceIncreaseMb = double(*afterInvitation - *atOpening) / kKbPerMb;
        if (!x.type(*window, std::string(1, keyForTone(0))))
            *problem = "cannot type into the game's window";
        else if (!sequences.waitForOne(kSequenceTimeout))
            *problem = "New 1 did not replay a melody";
        else if (!sequences.waitForOne(kGameOverTimeout))
            *problem = "the time limit did not end the game";
        else if (const auto peak = peakResidentKb(pid))
            run.peakMb = double(*peak) / kKbPerMb;
    }
    game->signal(SIGKILL);
    game->waitUntil(BenchClock::now() + kStopTimeout);
    return run;
}

std::optional<double> bareWindowPeakMb(const std::string& program, const std::string& display,
                                       const Environment& ratio, std::string* problem)
{
    ChildProcess::Launch launch;
    launch.arguments = {program, "--menu-bar"};
    launch.environment = ratio;
    launch.environment["QT_QPA_PLATFORM"] = "xcb";
    launch.environment["DISPLAY"] = display;
    launch.environment["QT_LOGGING_RULES"] = "qt.widgets.painting=true";
    launch.environment["QT_MESSAGE_PATTERN"] = "%{category}: %{message}";
    launch.capture = ChildProcess::Capture::Stderr;
    auto bare = ChildProcess::start(launch, problem);
    if (!bare)
        return std::nullopt;
    bool painted = false;
    const auto deadline = BenchClock::now() + kBarePaintTimeout;
    while (const auto line = bare->readLine(deadline)) {
        if (line->rfind(kFlushLine, 0) == 0 && line->rfind(kTopLevelLine, 0) != 0) {
            painted = true;
            break;
        }
    }
    std::optional<double> peak;
    if (painted) {
        // The painting log goes on; read it so the pipe never fills meanwhile.
        const auto settled = BenchClock::now() + kBareSettling;
        while (bare->readLine(settled)) {
        }
        if (const auto kb = peakResidentKb(bare->pid()))
            peak = double(*kb) / kKbPerMb;
    } else {
        *problem = "the bare window painted nothing";
    }
    bare->signal(SIGKILL);
    bare->waitUntil(BenchClock::now() + kStopTimeout);
    return peak;
}

// Resident after opening the device and playing a tone, less before it, plus what of the library
// the loader had already made resident before main.
std::optional<double> bareOpenAlIncreaseMb(const std::string& program, const std::string& config,
                                           std::string* problem)
{
    ChildProcess::Launch launch;
    launch.arguments = {program, "memory"};
    launch.environment = {{"ALSOFT_DRIVERS", "null"}, {"ALSOFT_CONF", config}};
    launch.capture = ChildProcess::Capture::Stdout;
    auto bare = ChildProcess::start(launch, problem);
    if (!bare)
        return std::nullopt;
    std::optional<long> before, library, after;
    const auto deadline = BenchClock::now() + kBareOpenAlTimeout;
    while (const auto line = bare->readLine(deadline)) {
        if (line->rfind("memory-before ", 0) == 0) {
            before = fieldOf(*line, "VmRSS");
            library = fieldOf(*line, "libopenal");
        } else if (line->rfind("memory-after ", 0) == 0) {
            after = fieldOf(*line, "VmRSS");
            break;
        }
    }
    bare->waitUntil(BenchClock::now() + kStopTimeout);
    if (!before || !library || !after) {
        *problem = "the bare OpenAL Soft program printed no resident sizes";
        return std::nullopt;
    }
    return double(*after - *before + *library) / kKbPerMb;
}

// What the game's own loading keeps of the pictures for a screen of `ratio`.
void measurePictures(MemoryAtRatio& figures, std::vector<std::string>& problems)
{
    LoadedPictures loaded = startLoadingBoardPictures(AssetPaths::compiledIn()).get();
    BoardPictures pictures = loaded.pictures.atRatio ? loaded.pictures.atRatio(figures.ratio) : BoardPictures();
    if (pictures.board.isNull()) {
        problems.push_back("memory: the board's pictures cannot be read");
        return;
    }
    pictures.composeLitLamps();
    qsizetype squares = 0;
    for (Tone tone = 0; tone < kToneCount; ++tone)
        squares += pictures.litSquare(tone).sizeInBytes();
    const qsizetype shown = pictures.board.sizeInBytes() + squares;
    const qsizetype all =
        shown + pictures.litLamp.sizeInBytes() + pictures.lampMask.sizeInBytes() + pictures.scratch.sizeInBytes();
    figures.picturesMb = double(all) / kBytesPerMb;
    figures.shownPicturesMb = double(shown) / kBytesPerMb;
}

void measureSounds(MemoryFigures& figures)
{
    const AssetPaths paths = AssetPaths::compiledIn();
    // The player keeps no samples; the device voice hands each sound to alBufferData, which keeps
    // a copy of the 16-bit mono samples as they are, and one buffer of the gap's silence.
    size_t bytes = size_t(kGapSamples) * sizeof(int16_t);
    std::vector<QString> files(paths.tones.begin(), paths.tones.end());
    files.push_back(paths.buzzer);
    for (const QString& path : files) {
        QFile file(path);
        const QByteArray data = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        if (const auto sound = parseWave(std::as_bytes(std::span(data.constData(), size_t(data.size())))))
            bytes += sound->samples.size() * sizeof(int16_t);
        else
            figures.problems.push_back("memory: sound " + path.toStdString() + " cannot be read");
    }
    figures.libraryBuffersMb = double(bytes) / kBytesPerMb;
}

}  // namespace memoryBench

MemoryFigures measureMemory(const std::string& gameProgram, const std::string& bareWindowProgram,
                            const std::string& bareOpenAlProgram)
{
    MemoryFigures figures;
    memoryBench::measureSounds(figures);

    QTemporaryDir configDirectory;
    const std::string config = configDirectory.filePath(QStringLiteral("alsoft.conf")).toStdString();
    std::ofstream(config) << AlsoftConfig::contents();

    std::string error;
    const auto server = XvfbServer::start(&error);
    if (!server) {
        figures.problems.push_back("memory under Xvfb: " + error);
        return figures;
    }
    auto x = XClient::connect(server->display(), &error);
    if (!x) {
        figures.problems.push_back("memory under Xvfb: " + error);
        return figures;
    }
    for (const int ratio : {1, 2}) {
        MemoryAtRatio atRatio;
        atRatio.ratio = ratio;
        memoryBench::measurePictures(atRatio, figures.problems);
        const memoryBench::Environment scale{{"QT_SCALE_FACTOR", ratio == 1 ? std::nullopt : std::optional(std::to_string(ratio))}};
        const std::string tag = "memory, ratio " + std::to_string(ratio) + ": ";
        for (int launch = 0; launch < kMemoryLaunches; ++launch) {
            std::string problem;
            const memoryBench::GameRun game = memoryBench::runGame(gameProgram, server->display(), scale, *x, &problem);
            if (game.peakMb)
                atRatio.gamePeakMb.push_back(*game.peakMb);
            if (game.deviceIncreaseMb)
                atRatio.gameDeviceIncreaseMb.push_back(*game.deviceIncreaseMb);
            if (!problem.empty())
                figures.problems.push_back(tag + "game: " + problem);
            problem.clear();
            if (const auto bare = memoryBench::bareWindowPeakMb(bareWindowProgram, server->display(), scale, &problem))
                atRatio.bareWindowPeakMb.push_back(*bare);
            if (!problem.empty())
                figures.problems.push_back(tag + problem);
            problem.clear();
            if (const auto increase = memoryBench::bareOpenAlIncreaseMb(bareOpenAlProgram, config, &problem))
                atRatio.bareOpenAlIncreaseMb.push_back(*increase);
            if (!problem.empty())
                figures.problems.push_back(tag + problem);
        }
        figures.ratios.push_back(std::move(atRatio));
    }
    return figures;
}
