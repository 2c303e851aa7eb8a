#pragma once

#include "board/BoardPictures.h"
#include "engine/GameTypes.h"

#include <QString>
#include <QStringList>

#include <array>

class SoundPlayer;

// Where the pictures and sounds are read from: the program's own resources,
// unless a test points somewhere else.
struct AssetPaths {
    QString board, litLamp, lampMask, scratch;
    std::array<QString, kToneCount> tones;
    QString buzzer;

    static AssetPaths compiledIn();
};

// Whatever is missing or damaged is listed in `problems`; the game runs without it.
BoardPictures loadBoardPictures(const AssetPaths& paths, QStringList& problems);
void loadSounds(SoundPlayer& sound, const AssetPaths& paths, QStringList& problems);
