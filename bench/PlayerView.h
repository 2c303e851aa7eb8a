#pragma once

#include "BenchClock.h"

#include <QObject>

#include <optional>
#include <vector>

class CMainFrame;

// What a player meets, time-stamped on the user-interface thread: a key
// reaching the main window, and each lamp change once it has been painted.
class PlayerView : public QObject {
    Q_OBJECT
public:
    struct LampChange {
        BenchClock::time_point paintedAt;
        int tone;  // -1: all lamps dark
        // When a lamp lit, the game's latest hand-over of samples to OpenAL Soft.
        BenchClock::time_point soundQueuedAt;
    };

    explicit PlayerView(CMainFrame& frame);
    ~PlayerView() override;

    // Forgets what was seen so far.
    void clear();
    std::optional<BenchClock::time_point> keyArrivedAt() const { return keyArrivedAt_; }
    const std::vector<LampChange>& lampChanges() const { return lampChanges_; }
    int darkeningsSeen() const;

    // Posts a typed lower-case letter to the main window, as the keyboard would.
    void postKey(char letter);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void lampShown(int tone);

    CMainFrame& frame_;
    std::optional<BenchClock::time_point> keyArrivedAt_;
    std::vector<LampChange> lampChanges_;
};
