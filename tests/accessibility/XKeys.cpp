// Types into the game on an X display as a player at its keyboard would, for the screen reader's
// tests: "vindrel_x_keys PID KEY..." activates the game's main window (no window manager does it
// on the test's display) and types each key by its X name; "@Rekord!" first waits for that dialog
// and activates it, and types the rest into it; "@" waits until that dialog has gone and
// activates the main window again (or activates it at once when no dialog was named). "?N"
// watches the board until N lamps have lit and gone dark and types the key of the first one,
// "!N" a key of another pad, "~N" only watches; each flash seen is printed as
// "flash TONE LIT_NS DARK_NS" on the steady clock. The dark board is read at the first watch and
// kept in the file $VINDREL_DARK_LAMPS for the later ones: at a later start a lamp may be lit.
#include "tests/support/XDisplay.h"

#include <chrono>
#include <cstdio>
#include <array>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <vector>
#include <string>
#include <thread>

namespace {

constexpr int kLampSize = 32;
constexpr std::array<XArea, 4> kLamps{{{184, 180, kLampSize, kLampSize},
                                       {185, 304, kLampSize, kLampSize},
                                       {309, 303, kLampSize, kLampSize},
                                       {308, 179, kLampSize, kLampSize}}};
constexpr std::array<const char*, 4> kKeys{"r", "f", "g", "t"};

long long nowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Watches the board (below the menu bar, at the bottom of the window) until `count` lamps have
// lit and gone dark; the tones of the flashes seen, or nothing after the time-out.
std::optional<std::vector<int>> watchFlashes(XClient& client, XWindow window, int count)
{
    const std::optional<XArea> whole = client.area(window);
    if (!whole)
        return std::nullopt;
    const int top = whole->height - 512;
    const auto square = [&](int tone) {
        XArea at = kLamps[tone];
        at.y += top;
        return client.pixels(window, at);
    };
    std::array<std::vector<unsigned long>, 4> dark;
    const char* keptIn = std::getenv("VINDREL_DARK_LAMPS");
    std::ifstream kept(keptIn ? keptIn : "");
    for (int tone = 0; tone < 4; ++tone) {
        dark[tone].resize(kLampSize * kLampSize);
        for (unsigned long& pixel : dark[tone])
            kept >> pixel;
        if (!kept)
            dark[tone] = square(tone);
    }
    if (!kept && keptIn) {
        std::ofstream keep(keptIn);
        for (const std::vector<unsigned long>& lamp : dark)
            for (const unsigned long pixel : lamp)
                keep << pixel << '\n';
    }
    const auto lit = [&]() -> std::optional<int> {
        for (int tone = 0; tone < 4; ++tone) {
            const std::vector<unsigned long> now = square(tone);
            int differing = 0;
            for (std::size_t i = 0; i < now.size() && i < dark[tone].size(); ++i)
                differing += now[i] != dark[tone][i];
            if (differing > kLampSize * kLampSize / 8)
                return tone;
        }
        return std::nullopt;
    };
    std::vector<int> seen;
    const auto giveUpAt = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (static_cast<int>(seen.size()) < count) {
        std::optional<int> tone;
        while (!(tone = lit())) {
            if (std::chrono::steady_clock::now() > giveUpAt)
                return std::nullopt;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        const long long litAt = nowNs();
        while (lit()) {
            if (std::chrono::steady_clock::now() > giveUpAt)
                return std::nullopt;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        std::printf("flash %d %lld %lld\n", *tone, litAt, nowNs());
        std::fflush(stdout);
        seen.push_back(*tone);
    }
    return seen;
}

}  // namespace

int main(int argc, char** argv)
{
    const char* display = std::getenv("DISPLAY");
    if (argc < 2 || display == nullptr) {
        std::fputs("usage: DISPLAY=:N vindrel_x_keys PID [KEY | @DIALOG]...\n", stderr);
        return 2;
    }
    std::string why;
    const auto client = XClient::connect(display, &why);
    if (!client) {
        std::fprintf(stderr, "vindrel_x_keys: %s\n", why.c_str());
        return 1;
    }
    const pid_t pid = static_cast<pid_t>(std::atoi(argv[1]));
    constexpr std::chrono::seconds kWindowTimeout{60};
    auto window = client->waitForWindow(pid, "Vindrel", XWindowKind::Main, kWindowTimeout);
    if (!window) {
        std::fputs("vindrel_x_keys: the game's window did not appear\n", stderr);
        return 1;
    }
    const XWindow main = *window;
    std::string dialog;
    for (int i = 2; i < argc; ++i) {
        const std::string key = argv[i];
        if (key == "@") {
            if (!client->waitForWindowGone(pid, dialog, XWindowKind::Dialog, kWindowTimeout)) {
                std::fprintf(stderr, "vindrel_x_keys: the dialog \"%s\" did not close\n", dialog.c_str());
                return 1;
            }
            window = main;
            client->activate(main);
            continue;
        }
        if (key.starts_with('@')) {
            dialog = key.substr(1);
            window = client->waitForWindow(pid, dialog, XWindowKind::Dialog, kWindowTimeout);
            if (!window) {
                std::fprintf(stderr, "vindrel_x_keys: the dialog \"%s\" did not open\n", dialog.c_str());
                return 1;
            }
            client->activate(*window);
            continue;
        }
        if (key.starts_with('?') || key.starts_with('!') || key.starts_with('~')) {
            const std::optional<std::vector<int>> seen = watchFlashes(*client, main, std::atoi(key.c_str() + 1));
            if (!seen || seen->empty()) {
                std::fprintf(stderr, "vindrel_x_keys: the lamps did not flash (%s)\n", key.c_str());
                return 1;
            }
            const int first = seen->front();
            if (key[0] != '~')
                client->type(main, kKeys[key[0] == '?' ? first : (first + 1) % 4]);
            continue;
        }
        if (!client->type(*window, key)) {
            std::fprintf(stderr, "vindrel_x_keys: no key \"%s\"\n", key.c_str());
            return 1;
        }
    }
    return 0;
}
