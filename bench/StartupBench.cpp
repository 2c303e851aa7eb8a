#include "StartupBench.h"

#include "BenchClock.h"
#include "ChildProcess.h"

#include <signal.h>

#include <optional>

using namespace std::chrono_literals;

namespace {

constexpr auto kFirstPaintTimeout = 15s;
constexpr auto kStopTimeout = 3s;

// Qt reports each flush of a painted window to the screen in this logging
// category; the first one is the first picture the user could see.
const std::string kPaintingCategory = "qt.widgets.painting";
const std::string kFlushLine = kPaintingCategory + ": Flushing ";
const std::string kTopLevelLine = kFlushLine + "top level";

bool isFirstFlush(const std::string& line)
{
    return line.rfind(kFlushLine, 0) == 0 && line.rfind(kTopLevelLine, 0) != 0;
}

std::optional<double> millisecondsToFirstPaint(const std::vector<std::string>& arguments, std::string* problem)
{
    ChildProcess::Launch launch;
    launch.arguments = arguments;
    launch.environment = {{"QT_LOGGING_RULES", kPaintingCategory + "=true"},
                          {"QT_MESSAGE_PATTERN", "%{category}: %{message}"}};
    launch.capture = ChildProcess::Capture::Stderr;
    auto child = ChildProcess::start(launch, problem);
    if (!child)
        return std::nullopt;
    const BenchClock::time_point deadline = child->startedAt() + kFirstPaintTimeout;
    std::optional<double> elapsed;
    while (const auto line = child->readLine(deadline)) {
        if (isFirstFlush(*line)) {
            elapsed = millisecondsBetween(child->startedAt(), BenchClock::now());
            break;
        }
    }
    child->signal(SIGKILL);
    child->waitUntil(BenchClock::now() + kStopTimeout);
    if (!elapsed)
        *problem = arguments.front() + " painted no window";
    return elapsed;
}

}  // namespace

StartupFigures measureStartup(const std::string& gameProgram, const std::string& bareWindowProgram)
{
    StartupFigures figures;
    const std::vector<std::string> game{gameProgram};
    const std::vector<std::string> bareWindow{bareWindowProgram};
    const std::vector<std::string> bareWithMenuBar{bareWindowProgram, "--menu-bar"};
    std::string problem;
    // One unmeasured launch of each first, so all start from warm caches.
    for (const auto* program : {&game, &bareWindow, &bareWithMenuBar})
        millisecondsToFirstPaint(*program, &problem);
    problem.clear();
    for (int launch = 0; launch < kStartupLaunches; ++launch) {
        const auto gameMs = millisecondsToFirstPaint(game, &problem);
        const auto bareMs = millisecondsToFirstPaint(bareWindow, &problem);
        if (gameMs)
            figures.gameMs.push_back(*gameMs);
        if (bareMs)
            figures.bareWindowMs.push_back(*bareMs);
        if (gameMs && bareMs)
            figures.ratios.push_back(*gameMs / *bareMs);
        if (const auto menuMs = millisecondsToFirstPaint(bareWithMenuBar, &problem))
            figures.bareWithMenuBarMs.push_back(*menuMs);
    }
    if (!problem.empty())
        figures.problems.push_back(problem);
    return figures;
}
