/*
 * Measures what the game keeps in memory and sets it beside two bare programs, one that shows a
 * window and one that opens OpenAL Soft. The sounds are sized once from their files; then, for
 * screen ratios 1 and 2, the pictures are sized in this process and the three programs are
 * launched in turn, several times over. The game and the bare window share one virtual X server,
 * without which only the sound figure is returned. A failed measurement adds a problem and leaves
 * its value out, so the lists of one ratio can differ in length.
 */
#include "MemoryBench.h"

#include "BenchClock.h"
#include "GameDriver.h"
#include "ProcStats.h"
#include "ShownProgram.h"
#include "Timeouts.h"
#include "app/StartupAssets.h"
#include "platform/sound/AlsoftConfig.h"
#include "platform/sound/SampleTime.h"
#include "platform/sound/WaveFile.h"
#include "resources/Strings.h"

#include <QFile>
#include <QTemporaryDir>

#include <signal.h>

#include <fstream>
#include <map>
#include <sstream>

using namespace std::chrono_literals;

// Named: the bench is built as one unit, beside the other benches' own helpers.
namespace memoryBench {

// After its first flush the bare window is left a moment, as the game is left its start-up.
constexpr auto kBareSettling = 1s;
// The sizes read from the processes are in kB, those computed here from pictures and samples in
// bytes, hence two divisors to the same MB.
constexpr double kKbPerMb = 1024.0;
constexpr double kBytesPerMb = 1024.0 * 1024.0;

// This prefix is what the message pattern set in runGame, category then message, puts before each
// line; the two must change together.
const std::string kMemoryLine = "vindrel.startup.memory: ";
const std::string kDeviceMilestone = "sound device opening";

// "... VmRSS <kB> ..." in a line; nothing without it.
std::optional<long> fieldOf(const std::string& line, const std::string& name)
{
    // For the name VmRSS, a line "memory-before VmRSS 5000 libopenal 300" gives 5000. A name that
    // ends the line gives nothing, and a value that is not a number gives 0.
    std::istringstream words(line);
    std::string word;
    while (words >> word)
        if (word == name && words >> word)
            return std::atol(word.c_str());
    return std::nullopt;
}

// Each figure is filled on its own, so a run that fails late can still carry the device's increase
// without a peak.
struct GameRun {
    std::optional<double> peakMb;
    std::optional<double> codeMb;
    std::optional<double> deviceIncreaseMb;
};

// The same course as the real program's peak row: start-up and its invitation, New 1 typed, the
// replay, and the game over of the time limit.
GameRun runGame(const std::string& program, const std::string& display, const ChildProcess::Environment& ratio, XClient& x,
                std::string* problem)
{
    GameRun run;
    QTemporaryDir home;
    ChildProcess::Launch launch = gameOnDisplay(program, display, home.path().toStdString());
    // insert keeps a value the launch already has under the same name, while the assignments below
    // replace it.
    launch.environment.insert(ratio.begin(), ratio.end());
    // OpenAL Soft's null driver plays to no device, so no sound server's client library adds to
    // the sizes. The bare OpenAL program gets the same driver, which keeps the two comparable.
    launch.environment["ALSOFT_DRIVERS"] = "null";
    launch.environment["QT_LOGGING_RULES"] = "vindrel.startup.memory=true";
    launch.environment["QT_MESSAGE_PATTERN"] = "%{category}: %{message}";
    launch.capture = ChildProcess::Capture::Stderr;
    auto shown = launchShown(launch, x, kAppName, problem);
    if (!shown)
        return run;
    ChildProcess& game = *shown->process;
    const pid_t pid = game.pid();
    // One watch serves the whole course: the invitation, the replay and the game over are awaited
    // in turn, and a skipped one would shift the meaning of the next.
    PlaybackWatch sequences(pid);
    if (!sequences.waitForSequence(timeouts::kSequence)) {
        *problem = "the start-up invitation did not play";
        return run;
    }
    std::optional<long> atOpening;
    // The deadline is renewed for each line, so the search ends at the milestone, at the end of
    // the stream or after a second without a line. Without the milestone the run goes on, just
    // without a device increase.
    while (const auto line = game.readLine(BenchClock::now() + 1s)) {
        if (line->rfind(kMemoryLine + kDeviceMilestone + ":", 0) == 0)
            atOpening = fieldOf(*line, "VmRSS");
        if (atOpening)
            break;
    }
    // Both readings are resident sizes now, not peaks: 51200 kB at the opening and 61440 kB after
    // the invitation give 10 MB.
    const auto afterInvitation = statusKb(pid, "VmRSS");
    if (atOpening && afterInvitation)
        run.deviceIncreaseMb = double(*afterInvitation - *atOpening) / kKbPerMb;
    // Each step is tried only when the one before it succeeded, so the problem names the first
    // that failed and the peak is read only after the full course.
    if (!x.type(shown->window, std::string(1, keyForTone(0))))
        *problem = "cannot type into the game's window";
    else if (!sequences.waitForSequence(timeouts::kSequence))
        *problem = "New 1 did not replay a melody";
    else if (!sequences.waitForSequence(timeouts::kGameOver))
        *problem = "the time limit did not end the game";
    else if (const auto peak = statusKb(pid, "VmHWM")) {
        // VmHWM is the kernel's high-water mark of the resident size. It has to be read while the
        // process lives, hence before the kill below.
        run.peakMb = double(*peak) / kKbPerMb;
        // Its own code: the pages of its program file's mappings, resident now as at the peak.
        const std::string executable = executableOf(pid);
        // An empty executable path would match mappings without a file name, so the result is used
        // only when the path is known.
        const long code = residentKbOfFiles(pid, [&](const std::string& path) { return path == executable; });
        if (!executable.empty() && code > 0)
            run.codeMb = double(code) / kKbPerMb;
    }
    // The early return above skips this and leaves the killing and reaping to ChildProcess's
    // destructor.
    game.signal(SIGKILL);
    game.waitUntil(BenchClock::now() + timeouts::kChildEnd);
    return run;
}

std::optional<double> bareWindowPeakMb(const std::string& program, const std::string& display,
                                       const ChildProcess::Environment& ratio, std::string* problem)
{
    ChildProcess::Launch launch;
    // The window comes with a menu bar, and below it gets the same ratio and X display as the
    // game.
    launch.arguments = {program, "--menu-bar"};
    launch.environment = ratio;
    launch.environment["QT_QPA_PLATFORM"] = "xcb";
    launch.environment["DISPLAY"] = display;
    logPainting(launch);
    auto bare = ChildProcess::start(launch, problem);
    if (!bare)
        return std::nullopt;
    bool painted = false;
    // One deadline covers all lines up to the first flush, so a steady log without a flush cannot
    // prolong the wait.
    const auto deadline = BenchClock::now() + timeouts::kFirstPaint;
    while (const auto line = bare->readLine(deadline)) {
        if (isFirstFlush(*line)) {
            painted = true;
            break;
        }
    }
    std::optional<double> peak;
    if (painted) {
        // The painting log goes on; read it so the pipe never fills meanwhile.
        const auto settled = BenchClock::now() + kBareSettling;
        // Ends when the settling time is over or the stream closes; the lines themselves do not
        // matter any more.
        while (bare->readLine(settled)) {
        }
        if (const auto kb = statusKb(bare->pid(), "VmHWM"))
            peak = double(*kb) / kKbPerMb;
    } else {
        *problem = "the bare window painted nothing";
    }
    bare->signal(SIGKILL);
    bare->waitUntil(BenchClock::now() + timeouts::kChildEnd);
    return peak;
}

// Resident after opening the device and playing a tone, less before it, plus what of the library
// the loader had already made resident before main.
std::optional<double> bareOpenAlIncreaseMb(const std::string& program, const std::string& config,
                                           std::string* problem)
{
    ChildProcess::Launch launch;
    launch.arguments = {program, "memory"};
    // The program reads the configuration that measureMemory wrote from the game's own
    // AlsoftConfig.
    launch.environment = {{"ALSOFT_DRIVERS", "null"}, {"ALSOFT_CONF", config}};
    launch.capture = ChildProcess::Capture::Stdout;
    auto bare = ChildProcess::start(launch, problem);
    if (!bare)
        return std::nullopt;
    std::optional<long> before, library, after;
    const auto deadline = BenchClock::now() + timeouts::kBareMemory;
    while (const auto line = bare->readLine(deadline)) {
        if (line->rfind("memory-before ", 0) == 0) {
            before = fieldOf(*line, "VmRSS");
            library = fieldOf(*line, "libopenal");
        } else if (line->rfind("memory-after ", 0) == 0) {
            after = fieldOf(*line, "VmRSS");
            // Nothing after this line is needed, so the loop does not wait for the end of the
            // stream.
            break;
        }
    }
    // The program is given time to end by itself; if it still runs after that, the destructor
    // kills it.
    bare->waitUntil(BenchClock::now() + timeouts::kChildEnd);
    if (!before || !library || !after) {
        *problem = "the bare OpenAL Soft program printed no resident sizes";
        return std::nullopt;
    }
    // With 20000 kB before, 26000 kB after and 1500 kB of the library already resident, the
    // increase is 7500 kB, about 7.3 MB.
    return double(*after - *before + *library) / kKbPerMb;
}

// What the game's own loading keeps of the pictures for a screen of `ratio`.
void measurePictures(MemoryAtRatio& figures, std::vector<std::string>& problems)
{
    // get() blocks until the loading has finished, so the sizes are those of complete pictures.
    LoadedPictures loaded = startLoadingBoardPictures(AssetPaths::compiledIn()).get();
    // When nothing was loaded, the default BoardPictures has a null board, which the check below
    // reports.
    BoardPictures pictures = loaded.pictures.atRatio ? loaded.pictures.atRatio(figures.ratio) : BoardPictures();
    if (pictures.board.isNull()) {
        problems.push_back("memory: the board's pictures cannot be read");
        return;
    }
    // Has to come before the sum, which counts the lit square of every tone.
    pictures.composeLitLamps();
    qsizetype squares = 0;
    for (Tone tone = 0; tone < kToneCount; ++tone)
        squares += pictures.litSquare(tone).sizeInBytes();
    const qsizetype shown = pictures.board.sizeInBytes() + squares;
    // The lit lamp, the mask and the scratch picture count as kept but not as shown, so picturesMb
    // is never below shownPicturesMb.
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
        // Counted as 16-bit samples, not as file size: 1000 samples add 2000 bytes, and the file's
        // header adds none. A sound that cannot be parsed is reported and missing from the total.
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
    // Needs no display, so this figure is there even when the X server cannot be started.
    memoryBench::measureSounds(figures);

    // The directory is deleted with this object, so it must outlive every launch that reads the
    // configuration.
    QTemporaryDir configDirectory;
    const std::string config = configDirectory.filePath(QStringLiteral("alsoft.conf")).toStdString();
    // The stream is a temporary, closed at the end of the statement: the file is complete before a
    // child process opens it.
    std::ofstream(config) << AlsoftConfig::contents();

    std::string error;
    const auto server = XvfbServer::start(&error);
    if (!server) {
        figures.problems.push_back("memory under Xvfb: " + error);
        return figures;
    }
    // One connection serves all launches of the game, at both ratios.
    auto x = XClient::connect(server->display(), &error);
    if (!x) {
        figures.problems.push_back("memory under Xvfb: " + error);
        return figures;
    }
    for (const int ratio : {1, 2}) {
        MemoryAtRatio atRatio;
        atRatio.ratio = ratio;
        memoryBench::measurePictures(atRatio, figures.problems);
        // Ratio 1 removes the variable rather than setting it, so a scale inherited from the
        // bench's own environment cannot distort the run; ratio 2 sets it to "2".
        const ChildProcess::Environment scale{{"QT_SCALE_FACTOR", ratio == 1 ? std::nullopt : std::optional(std::to_string(ratio))}};
        const std::string tag = "memory, ratio " + std::to_string(ratio) + ": ";
        for (int launch = 0; launch < kMemoryLaunches; ++launch) {
            std::string problem;
            const memoryBench::GameRun game = memoryBench::runGame(gameProgram, server->display(), scale, *x, &problem);
            // The figures are kept even when a problem is set as well: a game that never reached
            // its peak can still have given its device increase.
            if (game.peakMb)
                atRatio.gamePeakMb.push_back(*game.peakMb);
            if (game.codeMb)
                atRatio.gameCodeMb.push_back(*game.codeMb);
            if (game.deviceIncreaseMb)
                atRatio.gameDeviceIncreaseMb.push_back(*game.deviceIncreaseMb);
            if (!problem.empty())
                figures.problems.push_back(tag + "game: " + problem);
            // The string is shared by the three measurements, so it is emptied before each;
            // otherwise an earlier problem would be reported again.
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
