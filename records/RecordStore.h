#pragma once

#include "engine/GameTypes.h"
#include "records/RecordWrite.h"

#include <QString>

#include <chrono>
#include <memory>

class QSettings;

// The best result and its holder's name for each game, kept in the user's
// settings: section "Rekord", values "tonu 1"/"jmeno 1" for Game1 and
// "tonu 2"/"jmeno 2" for Game2. On Windows that is the registry key
// HKCU\Software\Quarnsoft\Vindrel\Rekord; elsewhere Qt's native settings
// file, on Linux ~/.config/Quarnsoft/Vindrel.conf.
//
// Nothing is kept in memory: every call opens the settings afresh and every
// write is flushed before it returns, so it is visible to the next read on
// any thread or in another instance. Calls may come from any thread.
//
// Reads never fail: an absent, unreadable or damaged value gives its
// default. Values are written only as a new record, with writeRecord, which
// says how it went.
class RecordStore {
public:
    static constexpr int kDefaultBestTones = 0;
    static constexpr char kDefaultHolderName[] = "Anonym";
    // Another copy of the game holds the record lock only for the moment
    // of its write; longer than this, it hangs.
    static constexpr std::chrono::milliseconds kRecordLockWait{5000};

    // The user's own settings.
    RecordStore();
    // An INI file at `settingsFile` instead (tests, portable installs).
    explicit RecordStore(QString settingsFile);

    int readBestTones(GameMode mode) const;
    QString readHolderName(GameMode mode) const;

    // Stores `name` and `tones` as the record of `mode`, both in one write
    // of the settings file, so a crash leaves the old record or the new one.
    // Under a lock shared by all copies of the game it reads the stored best
    // again and writes only if `tones` is still strictly better.
    RecordWrite writeRecord(GameMode mode, const QString& name, int tones);
    // The lock file that writeRecord holds: next to the settings file, or
    // in the temporary directory for the Windows registry.
    QString recordLockFile() const;

    // Where the values live: the settings file, or the registry path on
    // Windows for the user's own settings.
    QString location() const;

private:
    std::unique_ptr<QSettings> openSection() const;
    bool isRegistry() const;
    bool hasConfigDirectory() const;

    QString settingsFile_;  // empty: the user's own settings
};
