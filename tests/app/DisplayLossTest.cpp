// The real program on a real X server that dies under it: whatever the game is doing and whichever
// of its dialogs is open, it ends with status 1 and one line of its own on standard error, never a
// crash or a hang; a record whose name dialog was open is stored with the name in its field.
#include "tests/support/ProcStats.h"
#include "tests/support/Timeouts.h"
#include "tests/support/XDisplay.h"

#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// Each state waited for comes within seconds on an idle machine; a lost game shows its name
// dialog about ten seconds after the program starts.
constexpr auto kGenerousWait = timeouts::kWindow;

bool waitFor(const std::function<bool()>& condition)
{
    const auto giveUpAt = Clock::now() + kGenerousWait;
    while (!condition()) {
        if (Clock::now() > giveUpAt)
            return false;
        std::this_thread::sleep_for(milliseconds(5));
    }
    return true;
}

// How many threads of `pid` play a sequence of lamps and sounds: one from the sequence's start
// to its last step, none in between.
int playbackThreads(pid_t pid)
{
    return int(threadIdsNamed(pid, "vindrel-play").size());
}

// The lamp lit on the board of the main window `game`, if any. A lit lamp's square holds a bright
// red bulb that a dark one lacks.
std::optional<int> litLamp(const XClient& x, XWindow game)
{
    constexpr int kSquares[4][2] = {{184, 180}, {185, 304}, {309, 303}, {308, 179}};
    const std::optional<XArea> window = x.area(game);
    if (!window)
        return std::nullopt;
    const int boardTop = window->height - 512;  // below the menu bar
    for (int tone = 0; tone < 4; ++tone) {
        const std::vector<unsigned long> square =
            x.pixels(game, {kSquares[tone][0], boardTop + kSquares[tone][1], 32, 32});
        if (square.empty())
            return std::nullopt;
        int bulb = 0;
        for (const unsigned long pixel : square) {
            const unsigned red = (pixel >> 16) & 0xff;
            const unsigned green = (pixel >> 8) & 0xff;
            const unsigned blue = pixel & 0xff;
            bulb += red >= 200 && green < 80 && blue < 80;
        }
        if (bulb > 100)
            return tone;
    }
    return std::nullopt;
}

// How many pixels of each strongly coloured shade there are, the plain greys left out: in a
// dialog, those of a field's focus frame and of its selected text.
std::map<unsigned long, long> vividShades(const std::vector<unsigned long>& pixels)
{
    std::map<unsigned long, long> counts;
    for (const unsigned long pixel : pixels) {
        const int channels[3] = {int(pixel >> 16) & 0xff, int(pixel >> 8) & 0xff, int(pixel) & 0xff};
        if (*std::max_element(channels, channels + 3) - *std::min_element(channels, channels + 3) > 80)
            ++counts[pixel];
    }
    return counts;
}

// The game under test, as the steps below see it from outside.
struct SeenGame {
    XClient& x;
    pid_t pid;
    XWindow main;
};

using testing::AssertionFailure;
using testing::AssertionResult;
using testing::AssertionSuccess;

AssertionResult dialogShown(SeenGame& game, const char* title, std::optional<XWindow>* dialog = nullptr)
{
    const std::optional<XWindow> shown = game.x.waitForWindow(game.pid, title, XWindowKind::Dialog, kGenerousWait);
    if (!shown)
        return AssertionFailure() << "the dialog \"" << title << "\" never showed";
    if (dialog)
        *dialog = shown;
    return AssertionSuccess();
}

AssertionResult invitationPlaying(SeenGame& game)
{
    if (!waitFor([&] { return litLamp(game.x, game.main).has_value(); }))
        return AssertionFailure() << "no lamp of the invitation lit";
    return AssertionSuccess();
}

AssertionResult idle(SeenGame& game)
{
    if (!waitFor([&] { return playbackThreads(game.pid) == 1; }))
        return AssertionFailure() << "the invitation never played";
    if (!waitFor([&] { return playbackThreads(game.pid) == 0; }))
        return AssertionFailure() << "the invitation never ended";
    return AssertionSuccess();
}

// A new game 1 from the keyboard; returns with the lamp of its one tone lit.
AssertionResult melodyPlaying(SeenGame& game, int* tone)
{
    if (AssertionResult ready = idle(game); !ready)
        return ready;
    game.x.type(game.main, "r");
    std::optional<int> lit;
    if (!waitFor([&] { return (lit = litLamp(game.x, game.main)).has_value(); }))
        return AssertionFailure() << "the new game's melody never lit a lamp";
    *tone = *lit;
    return AssertionSuccess();
}

AssertionResult melodyPlaying(SeenGame& game)
{
    int tone = 0;
    return melodyPlaying(game, &tone);
}

// The player lets his time run out after the melody; the game ends with the buzzer.
AssertionResult buzzerPlaying(SeenGame& game)
{
    if (AssertionResult melody = melodyPlaying(game); !melody)
        return melody;
    if (!waitFor([&] { return playbackThreads(game.pid) == 0; }))
        return AssertionFailure() << "the melody never ended";
    if (!waitFor([&] { return playbackThreads(game.pid) == 1; }))
        return AssertionFailure() << "the game never ended";
    return AssertionSuccess();
}

// A game lost with a score of 1: the player repeats the one tone, then lets his time run out.
AssertionResult nameDialogOpen(SeenGame& game, std::optional<XWindow>* dialog)
{
    int tone = 0;
    if (AssertionResult melody = melodyPlaying(game, &tone); !melody)
        return melody;
    if (!waitFor([&] { return playbackThreads(game.pid) == 0; }))
        return AssertionFailure() << "the melody never ended";
    constexpr const char* kKeys[4] = {"r", "f", "g", "t"};
    game.x.type(game.main, kKeys[tone]);
    return dialogShown(game, "Rekord!", dialog);
}

// The name dialog with "jana novakova" typed over the proposal, and still open.
AssertionResult nameTyped(SeenGame& game)
{
    std::optional<XWindow> dialog;
    if (AssertionResult open = nameDialogOpen(game, &dialog); !open)
        return open;
    // The proposal is shown selected, so the first key replaces it: the shade that goes is the
    // selection's. Shift+Home then selects the name typed, wider than the proposal: once the
    // selection has grown, every key has reached the field. Until the dialog has painted itself,
    // its window shows the board beneath, in many shades.
    std::map<unsigned long, long> proposed;
    const auto shown = [&] {
        proposed = vividShades(game.x.pixels(*dialog));
        std::erase_if(proposed, [](const auto& shade) { return shade.second < 100; });
        return proposed.size() == 2;
    };
    if (!waitFor(shown))
        return AssertionFailure() << "the name dialog never showed its field's frame and selection";
    game.x.type(*dialog, "j");
    std::optional<std::pair<unsigned long, long>> selection;
    const auto replaced = [&] {
        const std::map<unsigned long, long> now = vividShades(game.x.pixels(*dialog));
        for (const auto& [shade, count] : proposed) {
            const auto left = now.find(shade);
            if (left == now.end() || left->second < count / 10)
                selection = {shade, count};
        }
        return selection.has_value();
    };
    if (!waitFor(replaced))
        return AssertionFailure() << "the first key never replaced the proposal";
    for (const char* key : {"a", "n", "a", "space", "n", "o", "v", "a", "k", "o", "v", "a"})
        game.x.type(*dialog, key);
    game.x.type(*dialog, "Home", XKeyState::Shifted);
    const auto selected = [&] {
        return vividShades(game.x.pixels(*dialog))[selection->first] > selection->second * 3 / 2;
    };
    if (!waitFor(selected))
        return AssertionFailure() << "the typed name never showed selected";
    return AssertionSuccess();
}

AssertionResult recordWriteFailureShown(SeenGame& game)
{
    std::optional<XWindow> dialog;
    if (AssertionResult open = nameDialogOpen(game, &dialog); !open)
        return open;
    game.x.type(*dialog, "Return");
    return dialogShown(game, "Vindrel");
}

AssertionResult bestResultsAfterRecord(SeenGame& game)
{
    std::optional<XWindow> dialog;
    if (AssertionResult open = nameDialogOpen(game, &dialog); !open)
        return open;
    game.x.type(*dialog, "Return");
    return dialogShown(game, "Nejlepší výsledky");
}

// The menu is opened by keyboard once the invitation, which ignores its commands, is over.
AssertionResult bestResultsFromMenu(SeenGame& game)
{
    if (AssertionResult ready = idle(game); !ready)
        return ready;
    for (const char* key : {"F10", "Down", "n"})
        game.x.type(game.main, key);
    return dialogShown(game, "Nejlepší výsledky");
}

AssertionResult aboutBoxOpen(SeenGame& game)
{
    if (AssertionResult ready = idle(game); !ready)
        return ready;
    for (const char* key : {"F10", "Right", "Return"})
        game.x.type(game.main, key);
    return dialogShown(game, "O Hře Vindrel");
}

// The helper program opens the capacity message by itself.
AssertionResult capacityMessageOpen(SeenGame& game)
{
    return dialogShown(game, "Vindrel");
}

struct LossMoment {
    const char* name;
    AssertionResult (*reach)(SeenGame&);
    int signal;  // that ends the X server
    const char* program = VINDREL_PROGRAM;
    bool settingsBlocked = false;       // a file where the settings' directory belongs (root writes anywhere)
    const char* earlierLine = nullptr;  // what the game printed before the display went
    const char* storedName = nullptr;   // the holder of the record of game 1, 1 tone, then stored
};

const LossMoment kLossMoments[] = {
    {"invitation", invitationPlaying, SIGKILL},
    {"idle", idle, SIGTERM},
    {"melody", melodyPlaying, SIGKILL},
    {"buzzer", buzzerPlaying, SIGTERM},
    {"name_dialog", nameTyped, SIGKILL, VINDREL_PROGRAM, false, nullptr, "jana novakova"},
    {"name_dialog_server_terminated", nameTyped, SIGTERM, VINDREL_PROGRAM, false, nullptr, "jana novakova"},
    {"best_results_after_record", bestResultsAfterRecord, SIGTERM, VINDREL_PROGRAM, false, nullptr, "Anonym"},
    {"best_results_from_menu", bestResultsFromMenu, SIGKILL},
    {"about_box", aboutBoxOpen, SIGKILL},
    {"record_write_failure", recordWriteFailureShown, SIGTERM, VINDREL_PROGRAM, true,
     "vindrel: the record could not be saved to "},
    // No player gets there from outside in reasonable time: every round replays the whole melody,
    // so the program's game is moved to the last key of 1019 repeated tones instead.
    {"capacity_message", capacityMessageOpen, SIGKILL, VINDREL_AT_CAPACITY},
};

void PrintTo(const LossMoment& moment, std::ostream* out)
{
    *out << moment.name;
}

class DisplayLoss : public testing::TestWithParam<LossMoment> {};

TEST_P(DisplayLoss, EndsWithStatusOneAndOneLineNeverACrashKeepingTheTypedRecord)
{
    const LossMoment& moment = GetParam();
    std::string why;
    auto server = XvfbServer::start(&why);
    if (!server)
        GTEST_SKIP() << why;
    QTemporaryDir configHome;
    QTemporaryDir runtimeDirectory;  // private, as a desktop session's
    if (moment.settingsBlocked) {
        QFile blocker(configHome.filePath("Quarnsoft"));
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    }
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("DISPLAY", QString::fromStdString(server->display()));
    environment.insert("QT_QPA_PLATFORM", "xcb");
    environment.insert("ALSOFT_DRIVERS", "null");
    environment.insert("XDG_CONFIG_HOME", configHome.path());
    environment.insert("XDG_RUNTIME_DIR", runtimeDirectory.path());
    program.setProcessEnvironment(environment);
    program.start(QString::fromUtf8(moment.program), {});
    ASSERT_TRUE(program.waitForStarted());

    {
        const pid_t pid = pid_t(program.processId());
        const auto x = XClient::connect(server->display(), &why);
        ASSERT_TRUE(x) << why;
        const std::optional<XWindow> main = x->waitForWindow(pid, "Vindrel", XWindowKind::Main, kGenerousWait);
        ASSERT_TRUE(main) << "the game's window never showed";
        SeenGame game{*x, pid, *main};
        ASSERT_TRUE(moment.reach(game));
    }
    server->end(moment.signal);

    const bool ended = program.waitForFinished(int(std::chrono::milliseconds(kGenerousWait).count()));
    if (!ended)
        program.kill();
    ASSERT_TRUE(ended) << "the game hung";
    const QString errors = QString::fromLocal8Bit(program.readAllStandardError());
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << qPrintable(errors);
    EXPECT_EQ(program.exitCode(), 1) << qPrintable(errors);
    // The platform plugin may warn about what it was doing when the server went (a shared-memory
    // image for a dialog, say); that is the toolkit's, not the game's.
    QStringList lines = errors.split('\n', Qt::SkipEmptyParts);
    lines.removeIf([](const QString& line) { return line.startsWith(QLatin1String("qt.qpa.")); });
    if (moment.earlierLine) {
        ASSERT_FALSE(lines.isEmpty());
        EXPECT_TRUE(lines.takeFirst().startsWith(QString::fromUtf8(moment.earlierLine))) << qPrintable(errors);
    }
    EXPECT_EQ(lines, QStringList{"vindrel: the connection to the display broke"}) << qPrintable(errors);

    if (moment.storedName) {
        const QSettings stored(configHome.filePath("Quarnsoft/Vindrel.conf"), QSettings::IniFormat);
        EXPECT_EQ(stored.value("Rekord/tonu 1").toString(), "1");
        EXPECT_EQ(stored.value("Rekord/jmeno 1").toString().toStdString(), moment.storedName);
    }
}

INSTANTIATE_TEST_SUITE_P(Moments, DisplayLoss, testing::ValuesIn(kLossMoments),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
