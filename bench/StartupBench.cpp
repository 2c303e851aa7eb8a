/*
 * Launches the game and a bare window in turn and reads their logs to find when each first paints.
 * Each launch yields one time to the first picture and a list of milestones, which are then
 * gathered per platform into parallel lists of figures. Offscreen is measured first and needs no
 * server; the Xvfb round follows if a server starts. Failures travel as text through a shared
 * `problem` string, which is cleared between stages and holds the latest one.
 */
#include "StartupBench.h"

#include "BenchClock.h"
#include "ShownProgram.h"
#include "Timeouts.h"

#include <signal.h>

#include <algorithm>
#include <map>
#include <optional>

using namespace std::chrono_literals;

namespace {

// The game's own start-up milestones.
const std::string kStartupCategory = "vindrel.startup";
// The message pattern set by logPainting puts the category and ": " before each message, so this
// prefix marks a milestone and the rest of the line is its name.
const std::string kMilestoneLine = kStartupCategory + ": ";
const std::string kLastMilestone = "sounds and icon loaded";

using Environment = ChildProcess::Environment;

// An empty `firstPaintMs` means that the program did not start or that no flush was read in time.
struct Launch {
    std::optional<double> firstPaintMs;
    std::vector<std::pair<std::string, double>> milestones;
};

// The game goes on to its last start-up milestone after the first picture.
enum class Program { Game, BareWindow };

// Runs one program until it has painted, and the game further to its last milestone, then kills
// it. Times are taken as each log line is read, in ms from the start of the process.
Launch launchToFirstPaint(const std::vector<std::string>& arguments, Program program, Environment environment,
                          std::string* problem)
{
    ChildProcess::Launch launch;
    launch.arguments = arguments;
    launch.environment = std::move(environment);
    // Has to follow the assignment of the environment, which would wipe out the logging variables
    // set here.
    logPainting(launch, kStartupCategory + "=true");
    Launch result;
    auto child = ChildProcess::start(launch, problem);
    if (!child)
        return result;
    // Counted from the start of the process, so time spent starting it uses up part of the
    // allowance.
    BenchClock::time_point deadline = child->startedAt() + timeouts::kFirstPaint;
    while (const auto line = child->readLine(deadline)) {
        const double at = millisecondsBetween(child->startedAt(), BenchClock::now());
        if (line->rfind(kMilestoneLine, 0) == 0) {
            const std::string milestone = line->substr(kMilestoneLine.size());
            result.milestones.emplace_back(milestone, at);
            // The last milestone ends the loop if a paint has been seen before it; reached
            // earlier, it is noted and reading goes on.
            if (milestone == kLastMilestone && result.firstPaintMs)
                break;
        } else if (!result.firstPaintMs && isFirstFlush(*line)) {
            // Later flush lines fail the test above, so this is set once. The paint also joins the
            // milestones, at its place in their order.
            result.firstPaintMs = at;
            result.milestones.emplace_back(kFirstPaintMilestone, at);
            if (program == Program::BareWindow)
                break;
            // The game gets a fresh allowance for what follows the picture, however long the
            // picture took.
            deadline = BenchClock::now() + timeouts::kAfterFirstPaint;
        }
    }
    // The kill is followed by a wait for the end, so that the next launch does not compete with a
    // process still going down.
    child->signal(SIGKILL);
    child->waitUntil(BenchClock::now() + timeouts::kChildEnd);
    if (!result.firstPaintMs)
        *problem = arguments.front() + " painted no window";
    return result;
}

// Files each milestone of one launch under its name. A name reached at 40 ms in one launch and 42
// ms in the next ends up as one entry with the values 40 and 42.
void addMilestones(PlatformStartup& figures, const Launch& launch)
{
    for (const auto& [milestone, ms] : launch.milestones) {
        const std::string& name = milestone;  // clang before 16 lets no lambda capture a structured binding
        auto found = std::find_if(figures.gamePhasesMs.begin(), figures.gamePhasesMs.end(),
                                  [&](const auto& phase) { return phase.first == name; });
        // A new name goes to the end, which keeps the order in which milestones were first
        // reached. A map would sort them by name instead.
        if (found == figures.gamePhasesMs.end())
            found = figures.gamePhasesMs.insert(figures.gamePhasesMs.end(), {name, {}});
        found->second.push_back(ms);
    }
}

PlatformStartup measureOn(const std::string& platform, const Environment& environment, const std::string& gameProgram,
                          const std::string& bareWindowProgram, std::string* problem)
{
    PlatformStartup figures;
    figures.platform = platform;
    const std::vector<std::string> game{gameProgram};
    const std::vector<std::string> bareWindow{bareWindowProgram};
    const std::vector<std::string> bareWithMenuBar{bareWindowProgram, "--menu-bar"};
    // One unmeasured launch of each first, so all start from warm caches.
    launchToFirstPaint(game, Program::Game, environment, problem);
    for (const auto* program : {&bareWindow, &bareWithMenuBar})
        launchToFirstPaint(*program, Program::BareWindow, environment, problem);
    // Drops what the warm-up launches reported, so that their failures do not count against the
    // measured ones.
    problem->clear();
    // The three programs take turns within a round, so a slow spell of the machine tends to touch
    // them all and not one of them alone.
    for (int launch = 0; launch < kStartupLaunches; ++launch) {
        const Launch gameLaunch = launchToFirstPaint(game, Program::Game, environment, problem);
        const Launch bareLaunch = launchToFirstPaint(bareWindow, Program::BareWindow, environment, problem);
        const Launch menuLaunch = launchToFirstPaint(bareWithMenuBar, Program::BareWindow, environment, problem);
        if (gameLaunch.firstPaintMs) {
            figures.gameMs.push_back(*gameLaunch.firstPaintMs);
            // Milestones of a launch that painted nothing are left out, as is its time.
            addMilestones(figures, gameLaunch);
        }
        if (bareLaunch.firstPaintMs)
            figures.bareWindowMs.push_back(*bareLaunch.firstPaintMs);
        if (menuLaunch.firstPaintMs)
            figures.bareWithMenuBarMs.push_back(*menuLaunch.firstPaintMs);
        // Needs both times from the same round: 300 ms against 150 ms gives 2.0. After a failed
        // launch the lists differ in length, so equal indices need not mean the same round.
        if (gameLaunch.firstPaintMs && menuLaunch.firstPaintMs)
            figures.ratios.push_back(*gameLaunch.firstPaintMs / *menuLaunch.firstPaintMs);
    }
    return figures;
}

}  // namespace

StartupFigures measureStartup(const std::string& gameProgram, const std::string& bareWindowProgram)
{
    StartupFigures figures;
    std::string problem;
    figures.platforms.push_back(
        measureOn("offscreen", {{"QT_QPA_PLATFORM", "offscreen"}}, gameProgram, bareWindowProgram, &problem));
    if (!problem.empty())
        figures.problems.push_back("start-up, offscreen: " + problem);

    problem.clear();
    std::string error;
    // Must stay alive while measureOn runs, since the programs paint on its display. Without a
    // server the offscreen figures are still returned.
    const auto server = XvfbServer::start(&error);
    if (!server) {
        figures.problems.push_back("start-up under Xvfb: " + error);
        return figures;
    }
    const Environment xcb{{"QT_QPA_PLATFORM", "xcb"}, {"DISPLAY", server->display()}};
    figures.platforms.push_back(measureOn("Xvfb", xcb, gameProgram, bareWindowProgram, &problem));
    if (!problem.empty())
        figures.problems.push_back("start-up, Xvfb: " + problem);
    return figures;
}
