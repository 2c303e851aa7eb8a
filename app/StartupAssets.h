#pragma once

#include "board/BoardPictures.h"

#include <QStringList>

class SoundPlayer;

// Loads the pictures and sounds compiled into the program. Whatever is missing
// or damaged is listed in `problems`; the game runs without it.
BoardPictures loadBoardPictures(QStringList& problems);
void loadSounds(SoundPlayer& sound, QStringList& problems);
