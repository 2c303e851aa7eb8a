#pragma once

#include "engine/GameTypes.h"

#include <QString>

// Resource paths of the board's pictures, sounds and icon (compiled in by vindrel_resources).
namespace assets {

inline const QString kBoardBitmap = QStringLiteral(":/bitmap/135");
inline const QString kLitLampBitmap = QStringLiteral(":/bitmap/136");
inline const QString kLampMaskBitmap = QStringLiteral(":/bitmap/137");
inline const QString kScratchBitmap = QStringLiteral(":/bitmap/138");

// The board, the lit lamp and the lamp mask also come at twice their size for dense screens:
// the same pictures with more detail, in the same formats, every position and size doubled
// (the board 1028 x 1024, the lamp squares 64 x 64 at twice their corners). Their names are
// Qt's: ":/bitmap/135@2x" beside ":/bitmap/135", which qt_findAtNxFile() finds from the plain
// name and from which QImageReader sets the device pixel ratio 2. The scratch square has none.
inline constexpr int kLargestBitmapRatio = 2;

inline const QString kBuzzerWave = QStringLiteral(":/wave/BZZZ");
inline const QString kWaveResourcePrefix = QStringLiteral(":/wave/");

inline const QString kWindowIcon = QStringLiteral(":/icon/128");
inline const QString kSmallIcon = QStringLiteral(":/icon/32");  // icon 128's picture, with alpha
inline const QString kLargeIcon = QStringLiteral(":/icon/256");

}  // namespace assets

// The name of a tone's sound: "BEEP1" for tone 0 through "BEEP4" for tone 3.
QString waveResourceName(Tone tone);

// The resource path of a tone's sound, e.g. ":/wave/BEEP1".
QString waveResourcePath(Tone tone);

// The board's, the lit lamp's or the mask's picture at a whole device pixel ratio: the path
// itself at 1, ":/bitmap/135@2x" for the board at 2; ratios above kLargestBitmapRatio get the
// largest there is (a screen at 3 draws the @2x picture scaled).
QString bitmapAtRatio(const QString& path, int ratio);
