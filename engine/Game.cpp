#include "Game.h"

#include "KeyMap.h"

#include <algorithm>

namespace {

// A key pressed outside a game gives the command of its lamp.
using Command = void (Game::*)();
constexpr std::array<Command, kToneCount> kCommandOfTone{
    &Game::newGame1,
    &Game::newGame2,
    &Game::last,
    &Game::again,
};

// The game menu items in the order the rule sets them, and whether an item
// needs a stored melody to be of use.
struct MenuRuleItem {
    GameCommand item;
    bool needsMelody;
};
constexpr std::array<MenuRuleItem, 5> kMenuRule{{
    {GameCommand::BestResults, false},
    {GameCommand::New1, false},
    {GameCommand::New2, false},
    {GameCommand::Last, true},
    {GameCommand::Again, true},
}};

constexpr Tone kGoodVerdictTone = 1;
constexpr Tone kPoorVerdictTone = 0;

}  // namespace

Game::Game(GameHost& host, RandomGenerator& random) : host_(host), random_(random)
{}

bool Game::acceptsInput() const
{
    // Acquire: a worker's last reads of the melody come before its release of
    // `busy`, so the user-interface thread may change the melody after this.
    return !busy_.load(std::memory_order_acquire) && !capacityMessageOpen_ && !heldUntilInvitation_;
}

// --- user-interface thread ---------------------------------------------------

void Game::onChar(char32_t character)
{
    if (!acceptsInput())
        return;
    if (const std::optional<Tone> tone = toneForKey(character))
        keyPress(*tone);
}

void Game::onTick()
{
    if (!acceptsInput())
        return;
    if (inGame_.load()) {
        idleTicks_ = 0;
        if (++waitTicks_ == kTimeLimitTicks)
            gameOver();
        return;
    }
    if (++idleTicks_ == kIdleTicksToInvite) {
        startSequence(&Game::AttractSequence);
        idleTicks_ = 0;
    }
}

std::optional<int> Game::ticksUntilLimit() const
{
    if (!acceptsInput())
        return std::nullopt;
    if (inGame_.load())
        return kTimeLimitTicks - waitTicks_;
    return kIdleTicksToInvite - idleTicks_;
}

void Game::keyPress(Tone tone)
{
    if (!acceptsInput())
        return;
    if (inGame_.load()) {
        playerPress(tone);
        return;
    }
    (this->*kCommandOfTone.at(static_cast<std::size_t>(tone)))();
}

void Game::newGame1()
{
    if (acceptsInput())
        startGame(GameMode::Game1, ToneDraw::New);
}

void Game::newGame2()
{
    if (acceptsInput())
        startGame(GameMode::Game2, ToneDraw::New);
}

void Game::again()
{
    if (acceptsInput())
        restartGame();
}

void Game::last()
{
    if (acceptsInput())
        replayLast();
}

bool Game::resumeGame(GameMode mode, std::span<const Tone> melody, int repeated)
{
    const int length = static_cast<int>(melody.size());
    // In Game 1 the melody grows as soon as its last tone is repeated.
    const int lastTurn = mode == GameMode::Game2 ? length : length - 1;
    const bool padsOnly =
        std::all_of(melody.begin(), melody.end(), [](Tone tone) { return tone >= 0 && tone < kToneCount; });
    if (!acceptsInput() || length == 0 || length >= kMelodyCapacity || !padsOnly || repeated < 0 ||
        repeated > lastTurn)
        return false;
    std::copy(melody.begin(), melody.end(), tones_.begin());
    for (auto tone = tones_.begin() + length; tone != tones_.end(); ++tone)
        *tone = random_.next() % kToneCount;
    mode_ = mode;
    length_ = length;
    pos_ = repeated;
    waitTicks_ = 0;
    idleTicks_ = 0;
    inGame_.store(true);
    updateMenu();
    return true;
}

void Game::holdUntilInvitation()
{
    heldUntilInvitation_ = true;
}

void Game::startInvitation()
{
    heldUntilInvitation_ = false;
    if (acceptsInput())
        startSequence(&Game::AttractSequence);
}

void Game::updateMenu()
{
    const bool playing = inGame_.load();
    const bool hasMelody = length_ != 0;
    for (const MenuRuleItem& rule : kMenuRule)
        host_.enableMenuItem(rule.item, !playing && (hasMelody || !rule.needsMelody));
}

void Game::startGame(GameMode mode, ToneDraw draw)
{
    if (draw == ToneDraw::New) {
        for (Tone& tone : tones_)
            tone = random_.next() % kToneCount;
    }
    mode_ = mode;
    inGame_.store(true);
    length_ = 0;
    extendMelody();
    updateMenu();
}

void Game::extendMelody()
{
    ++length_;
    if (length_ >= kMelodyCapacity) {
        showCapacityMessage();
        gameOver();
        return;
    }
    pos_ = 0;
    startSequence(&Game::ReplaySequence);
    waitTicks_ = 0;
}

void Game::playerPress(Tone tone)
{
    if (mode_ == GameMode::Game2 && pos_ == length_) {
        tones_[static_cast<std::size_t>(pos_)] = tone;
        host_.flashTone(tone, {});
        ++length_;
        extendMelody();
        return;
    }
    if (tone == tones_[static_cast<std::size_t>(pos_)]) {
        host_.flashTone(tone, {});
        ++pos_;
        if (mode_ == GameMode::Game1 && pos_ == length_)
            extendMelody();
        waitTicks_ = 0;
        return;
    }
    gameOver();
}

void Game::gameOver()
{
    waitTicks_ = 0;
    if (!startSequence(&Game::GameOverSequence)) {
        // Without its sequence the game still has to end, or the time limit
        // would try again every three seconds. The result is not judged: its
        // dialogs need the worker.
        inGame_.store(false);
        updateMenu();
    }
}

void Game::restartGame()
{
    idleTicks_ = 0;
    if (length_ != 0)
        startGame(mode_, ToneDraw::Keep);
    else
        playBuzzer();
}

void Game::replayLast()
{
    if (length_ != 0)
        startSequence(&Game::ReplaySequence);
    else
        playBuzzer();
}

void Game::playBuzzer(std::stop_token stop)
{
    host_.playBuzzer(stop);
}

void Game::showCapacityMessage()
{
    capacityMessageOpen_ = true;
    host_.showCapacityMessage();
    capacityMessageOpen_ = false;
}

bool Game::startSequence(Sequence sequence)
{
    busy_.store(true);
    // Starting the thread orders everything written so far before the
    // sequence's first read.
    const bool started = host_.startWorker([this, sequence](std::stop_token stop) { (this->*sequence)(stop); });
    if (!started)
        busy_.store(false);
    return started;
}

// --- worker -----------------------------------------------------------------
//
// A stop request means the window is closing: each sequence then skips what
// is left of it, but still lowers its flags as the last step.

void Game::AttractSequence(std::stop_token stop)
{
    for (Tone tone = 0; tone < kToneCount && !stop.stop_requested(); ++tone)
        host_.flashTone(tone, stop);
    busy_.store(false, std::memory_order_release);
}

void Game::ReplaySequence(std::stop_token stop)
{
    host_.sleepFor(kReplayLeadIn, stop);
    for (int i = 0; i < length_ && !stop.stop_requested(); ++i)
        host_.flashTone(tones_[static_cast<std::size_t>(i)], stop);
    busy_.store(false, std::memory_order_release);
}

void Game::GameOverSequence(std::stop_token stop)
{
    playBuzzer(stop);
    if (!stop.stop_requested())
        host_.sleepFor(kPauseAfterBuzzer, stop);
    inGame_.store(false);
    const bool record = !stop.stop_requested() && recordResult(stop);
    // The menu follows the state even when closing; it is not a wait.
    updateMenu();
    if (!stop.stop_requested())
        flashVerdict(stop);
    if (!stop.stop_requested())
        host_.announceResult(mode_, length_ - 1, record);
    busy_.store(false, std::memory_order_release);
}

bool Game::recordResult(std::stop_token stop)
{
    const int score = length_ - 1;
    if (score <= host_.readBestTones(mode_) || stop.stop_requested())
        return false;
    const std::string holder = host_.showNewRecordDialog(mode_, stop);
    // The name and the score form one record: stored even when a stop came
    // while the dialog was open, since the player has given the name.
    host_.writeRecord(mode_, holder, score, stop);
    if (!stop.stop_requested())
        host_.showBestResultsDialog(stop);
    return true;
}

void Game::flashVerdict(std::stop_token stop)
{
    const Tone verdict = length_ >= kGoodVerdictLength ? kGoodVerdictTone : kPoorVerdictTone;
    for (int i = 0; i < kVerdictFlashes && !stop.stop_requested(); ++i)
        host_.flashTone(verdict, stop);
}
