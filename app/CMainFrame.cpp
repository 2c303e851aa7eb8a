#include "CMainFrame.h"

#include "ThreadName.h"
#include "UiThreadCall.h"
#include "board/BoardStage.h"
#include "board/BoardView.h"
#include "platform/sound/SoundPlayer.h"
#include "records/CBestResultsDlg.h"
#include "records/CNewRecordDlg.h"
#include "records/RecordStore.h"
#include "records/RecordWriteReport.h"
#include "resources/MenuTable.h"
#include "resources/Strings.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QKeyEvent>
#include <QLayout>
#include <QMenuBar>
#include <QMessageBox>

#include <memory>
#include <mutex>
#include <system_error>
#include <utility>

namespace {

SoundId soundOfTone(Tone tone)
{
    static constexpr SoundId kSounds[kToneCount] = {SoundId::Beep1, SoundId::Beep2, SoundId::Beep3, SoundId::Beep4};
    return kSounds[tone];
}

// The name the new-record dialog ends with, handed from the user-interface
// thread to the worker.
class HolderNameHandOff {
public:
    explicit HolderNameHandOff(QString proposal) : name_(std::move(proposal)) {}
    void set(const QString& name)
    {
        std::lock_guard lock(mutex_);
        name_ = name;
    }
    QString get() const
    {
        std::lock_guard lock(mutex_);
        return name_;
    }

private:
    mutable std::mutex mutex_;
    QString name_;
};

// "Konec hry 1, 5 tónů", and ", nový rekord" after a new best.
QString resultAnnouncement(GameMode mode, int tones, bool record)
{
    const char* noun = tones == 1 ? kResultToneOne : (tones >= 2 && tones <= 4) ? kResultToneFew : kResultToneMany;
    QString text = QString::fromUtf8(kResultGamePrefix) + QString::number(static_cast<int>(mode) + 1) +
                   QStringLiteral(", ") + QString::number(tones) + QLatin1Char(' ') + QString::fromUtf8(noun);
    if (record)
        text += QString::fromUtf8(kResultRecordSuffix);
    return text;
}

}  // namespace

CMainFrame::CMainFrame(SoundPlayer& sound, RecordStore& records, RandomGenerator& random)
    : sound_(sound), records_(records), game_(*this, random), board_(new BoardView(this)),
      announcer_(new Announcer(board_)), speechGate_([this] { return tonesPlay(); }), menuBar_(new QMenuBar(this)),
      tickTimer_(game_)
{
    setWindowTitle(QString::fromUtf8(kAppName));
    // Caption, system menu, minimize and close; no maximize box, no resizing.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setCentralWidget(new BoardStage(menuBar_, board_, this));
    createMenu();
    // The client area stays exactly the board's size whatever the menu bar measures.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    setFocusPolicy(Qt::StrongFocus);
    setFocusProxy(board_);
}

CMainFrame::~CMainFrame()
{
    // The worker uses this window until its last step; it must not outlive it.
    stopPlayback();
}

void CMainFrame::createMenu()
{
    QMenuBar* bar = menuBar_;
    bar->setNativeMenuBar(false);
    QMenu* gameMenu = bar->addMenu(QString::fromUtf8(kGameMenuTitle));
    for (const MenuEntry& entry : kGameMenu) {
        if (entry.command == 0) {
            gameMenu->addSeparator();
            continue;
        }
        QAction* action = gameMenu->addAction(QString::fromUtf8(entry.text));
        const int command = entry.command;
        connect(action, &QAction::triggered, this, [this, command] { runCommand(command); });
        actions_[command] = action;
    }
    // The rule decides what can be chosen each time the pop-up opens.
    connect(gameMenu, &QMenu::aboutToShow, this, [this] { game_.updateMenu(); });

    QAction* help = bar->addAction(QString::fromUtf8(kHelpItemText));
    connect(help, &QAction::triggered, this, [this] { runCommand(kAppAboutCommand); });
    actions_[kAppAboutCommand] = help;
}

QAction* CMainFrame::commandAction(int command) const
{
    const auto found = actions_.find(command);
    return found == actions_.end() ? nullptr : found->second;
}

void CMainFrame::runCommand(int command)
{
    const TickTimer::Handling ticks(tickTimer_);
    switch (command) {
    case static_cast<int>(GameCommand::New1): game_.newGame1(); break;
    case static_cast<int>(GameCommand::New2): game_.newGame2(); break;
    case static_cast<int>(GameCommand::Again): game_.again(); break;
    case static_cast<int>(GameCommand::Last): game_.last(); break;
    case static_cast<int>(GameCommand::BestResults): showBestResults(); break;
    case kAppExitCommand: close(); break;
    case kAppAboutCommand: emit aboutRequested(); break;
    default: break;
    }
}

void CMainFrame::initWindow(BoardPictures pictures)
{
    board_->setPictures(std::move(pictures));
    game_.updateMenu();
}

void CMainFrame::startTicksAndInvitation()
{
    // Ticks start with the invitation, so the first nine idle seconds count
    // from its end, not from the moment the window appeared.
    tickTimer_.start();
    game_.startInvitation();
    tickTimer_.arm();
}

bool CMainFrame::event(QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QMainWindow::event(event);
    const TickTimer::Handling ticks(tickTimer_);
    return QMainWindow::event(event);
}

void CMainFrame::keyPressEvent(QKeyEvent* event)
{
    // F10 opens the menu bar, as desktop programs do; it is not a tone key.
    if (event->key() == Qt::Key_F10 && event->modifiers() == Qt::NoModifier) {
        menuBar()->setActiveAction(menuBar()->actions().constFirst());
        return;
    }
    // Characters, not keys: Shift and Caps Lock change what arrives. A letter
    // typed with Alt, Ctrl or Meta is a shortcut, never a tone.
    constexpr Qt::KeyboardModifiers kShortcutModifiers = Qt::AltModifier | Qt::ControlModifier | Qt::MetaModifier;
    if (!(event->modifiers() & kShortcutModifiers)) {
        for (const char32_t character : event->text().toUcs4())
            game_.onChar(character);
    }
    alignTicksToPlayersTime();
    QMainWindow::keyPressEvent(event);
}

void CMainFrame::alignTicksToPlayersTime()
{
    // The player's time limit counts ticks; starting their period when his
    // time starts makes thirty of them exactly three seconds, not 2.9 to 3.
    if (game_.inGame() && !game_.busy() && game_.waitTicks() == 0)
        tickTimer_.restartPeriod();
}

void CMainFrame::sequenceEnded()
{
    tickTimer_.arm();
    speechGate_.release();
}

bool CMainFrame::tonesPlay() const
{
    // A dialog or menu the player meets is read, also in the middle of a game.
    if (QApplication::activeModalWidget() || QApplication::activePopupWidget())
        return false;
    return game_.busy() || game_.inGame() || game_.heldUntilInvitation();
}

QString CMainFrame::lastAnnouncement() const
{
    return announcer_->message();
}

void CMainFrame::closeEvent(QCloseEvent* event)
{
    closing_ = true;
    // Close the dialogs a sequence opened; closing the name dialog stores the
    // name like any other way of closing it.
    for (int guard = 0; guard < 8; ++guard) {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            break;
        dialog->reject();
    }
    if (worker_.joinable())
        worker_.request_stop();
    tickTimer_.stop();
    event->accept();
}

void CMainFrame::stopPlayback()
{
    closing_ = true;
    if (handOverTypedName_ && QThread::currentThread() == thread())
        handOverTypedName_();
    if (worker_.joinable()) {
        worker_.request_stop();
        worker_.join();
    }
}

void CMainFrame::showBestResults()
{
    CBestResultsDlg dialog(records_, this);
    dialog.DoModal();
}

// --- GameHost --------------------------------------------------------------

void CMainFrame::flashTone(Tone tone, std::stop_token stop)
{
    BoardView* board = board_;
    if (QThread::currentThread() == thread()) {
        // The tone holds this thread up: each lamp change is on the screen before it plays on.
        playHoldingUpTicks([&] {
            sound_.play(
                soundOfTone(tone), stop,
                [board, tone] {
                    board->lightLamp(tone);
                    board->showWaitingChanges();
                },
                [board] {
                    board->darkenLamps();
                    board->showWaitingChanges();
                });
        });
        return;
    }
    // The board shows the changes in order and keeps each on the screen for a moment, however
    // late this thread's calls reach it.
    playHoldingUpTicks([&] {
        sound_.play(
            soundOfTone(tone), stop, [board, tone] { runOnUiThread(board, [board, tone] { board->lightLamp(tone); }); },
            [board] { runOnUiThread(board, [board] { board->darkenLamps(); }); });
    });
}

void CMainFrame::playBuzzer(std::stop_token stop)
{
    playHoldingUpTicks([&] { sound_.play(SoundId::Buzzer, stop); });
}

template <typename Play>
void CMainFrame::playHoldingUpTicks(Play&& play)
{
    if (beforeSound_)
        beforeSound_();
    if (QThread::currentThread() == thread())
        tickTimer_.whileHeldUp(play);
    else
        play();
}

void CMainFrame::sleepFor(std::chrono::milliseconds duration, std::stop_token stop)
{
    // On the sounds' clock: a pause between two tones is timed as the tones are.
    SoundClock& clock = sound_.clock();
    clock.sleepUntil(clock.now() + duration, std::move(stop));
}

void CMainFrame::showCapacityMessage()
{
    QMessageBox box(QMessageBox::NoIcon, QString::fromUtf8(kAppName), QString::fromUtf8(kCapacityMessage),
                    QMessageBox::Ok, this);
    box.exec();
}

std::string CMainFrame::showNewRecordDialog(GameMode mode, std::stop_token stop)
{
    auto holder = std::make_shared<HolderNameHandOff>(records_.readHolderName(mode));
    runOnUiThreadAndWait(
        this,
        [this, mode, holder] {
            if (closing_)
                return;
            CNewRecordDlg dialog(records_, mode, this);
            // Closing the window ends the worker's wait before DoModal
            // returns; the name is handed over as the dialog ends.
            connect(&dialog, &QDialog::finished, &dialog, [&dialog, holder] { holder->set(dialog.name()); });
            // A process ending over the open dialog (its display gone) stops the worker
            // without closing the dialog, which it could no longer show.
            handOverTypedName_ = [&dialog, holder] {
                if (dialog.UpdateData(true))
                    holder->set(dialog.name());
            };
            dialog.DoModal();
            handOverTypedName_ = nullptr;
        },
        stop);
    return holder->get().toStdString();
}

void CMainFrame::showBestResultsDialog(std::stop_token stop)
{
    runOnUiThreadAndWait(
        this,
        [this] {
            if (!closing_)
                showBestResults();
        },
        stop);
}

int CMainFrame::readBestTones(GameMode mode)
{
    return records_.readBestTones(mode);
}

void CMainFrame::writeRecord(GameMode mode, const std::string& name, int score, std::stop_token stop)
{
    const RecordWrite written = records_.writeRecord(mode, QString::fromStdString(name), score);
    if (!written.failure())
        return;
    const FailedRecordWrite failed = *written.failure();
    printRecordWriteFailure(failed);
    runOnUiThreadAndWait(
        this,
        [this, failed] {
            if (!closing_)
                showRecordWriteFailure(failed, this);
        },
        stop);
}

void CMainFrame::enableMenuItem(GameCommand item, bool enabled)
{
    QAction* action = commandAction(static_cast<int>(item));
    if (action)
        runOnUiThread(action, [action, enabled] { action->setEnabled(enabled); });
}

bool CMainFrame::startWorker(std::function<void(std::stop_token)> sequence)
{
    if (closing_)
        return false;
    // The previous worker has lowered `busy` as its last step; it is finishing.
    if (worker_.joinable())
        worker_.join();
    try {
        worker_ = std::jthread([this, sequence = std::move(sequence)](std::stop_token stop) {
            nameThisThread(kPlaybackThreadName);
            sequence(stop);
            tickTimer_.sequenceEnded();
            QMetaObject::invokeMethod(
                this, [this] { sequenceEnded(); }, Qt::QueuedConnection);
        });
    } catch (const std::system_error&) {
        return false;
    }
    return true;
}

void CMainFrame::announceResult(GameMode mode, int tones, bool record)
{
    Announcer* announcer = announcer_;
    const QString text = resultAnnouncement(mode, tones, record);
    runOnUiThread(announcer, [announcer, text] { announcer->announce(text); });
}
