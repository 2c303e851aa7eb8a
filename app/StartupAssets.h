#pragma once

#include "board/BoardPictures.h"
#include "engine/GameTypes.h"

#include <QString>
#include <QStringList>

#include <array>
#include <future>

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
struct LoadedPictures {
    BoardPictures pictures;
    QStringList problems;
};
// Reads the pictures on a thread of its own, so that the window can be built and shown meanwhile:
// those for the primary screen's device pixel ratio only. The pictures read those of another
// ratio themselves (BoardPictures::atRatio).
std::future<LoadedPictures> startLoadingBoardPictures(const AssetPaths& paths);

void loadSounds(SoundPlayer& sound, const AssetPaths& paths, QStringList& problems);

// The compiled-in assets' bytes need not stay in memory beside what is made of them: they are read
// in page by page as they are touched (call it before the first reading), and let go once read.
// What is read again later comes back.
void readAssetBytesWhenTouched(const AssetPaths& paths);
void releaseAssetBytes(const AssetPaths& paths);
