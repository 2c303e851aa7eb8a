#pragma once

#include "GameTypes.h"

#include <chrono>
#include <functional>
#include <stop_token>
#include <string>

// Everything the game engine needs from the outside world. The main window
// implements it for real; tests implement it with a fake on a virtual clock.
//
// Calls marked "worker" may come from the playback worker thread; the
// implementation must then reach the user-interface thread by posting, never
// by touching widgets directly. Every blocking call returns at once when the
// given stop token is triggered (the window is closing); once it is, the
// engine makes no further blocking call in that sequence and the worker ends.
class GameHost {
public:
    virtual ~GameHost() = default;

    // Lights the lamp of `tone`, plays its sound to the end and darkens the
    // lamp again; a short dark, silent gap follows before any next flash.
    // Any thread.
    virtual void flashTone(Tone tone, std::stop_token stop) = 0;

    // Plays the buzzer to its end (about 2.4 s). Any thread.
    virtual void playBuzzer(std::stop_token stop) = 0;

    // Waits `duration` unless a stop is requested first. Worker.
    virtual void sleepFor(std::chrono::milliseconds duration, std::stop_token stop) = 0;

    // The modal "no more capacity" message; returns when it is closed.
    // Ticks and keys its modal loop delivers meanwhile are ignored.
    // User-interface thread.
    virtual void showCapacityMessage() = 0;

    // The modal record dialogs; return when closed. Neither is called once
    // a stop is requested. Worker.
    // The new-record dialog proposes the current holder of `mode`'s record
    // and returns the name in its field (UTF-8) however it is closed; if a
    // stop ends the wait, the name the field held when the window closed it,
    // or the proposal. It stores nothing: the engine stores the record.
    virtual std::string showNewRecordDialog(GameMode mode, std::stop_token stop) = 0;
    virtual void showBestResultsDialog(std::stop_token stop) = 0;

    // Tells the player how the game ended, once the verdict's last tone has
    // ended: `tones` repeated and whether they made a new best result. Not
    // called once a stop is requested. Worker.
    virtual void announceResult(GameMode mode, int tones, bool record) = 0;

    // The record store. Any thread.
    virtual int readBestTones(GameMode mode) = 0;
    // Stores `name` and `score` as `mode`'s record in one step, unless an
    // equal or better record was stored meanwhile (by another copy of the
    // game). A write that fails is told to the player; the telling blocks
    // until it is dismissed, unless a stop is requested, and once one is, only
    // a line on standard error tells it. Called even after a stop. Worker.
    virtual void writeRecord(GameMode mode, const std::string& name, int score, std::stop_token stop) = 0;

    // Enables or grays one game menu item. Any thread (the game-over worker
    // applies the menu rule too).
    virtual void enableMenuItem(GameCommand item, bool enabled) = 0;

    // Runs `sequence` on a new worker thread and returns at once; false when
    // no thread could be started (the engine then lowers `busy` again, and a
    // game over ends the game without its sequence). Called only while no
    // sequence runs, but the previous worker may still be returning from its
    // last step: join it first. Join the worker before the game is destroyed.
    // User-interface thread.
    virtual bool startWorker(std::function<void(std::stop_token)> sequence) = 0;
};
