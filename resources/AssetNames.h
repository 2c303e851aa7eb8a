#pragma once

#include "engine/GameTypes.h"

#include <QString>

// Resource paths of the board's pictures, sounds and icon (compiled in by vindrel_resources).
namespace assets {

inline const QString kBoardBitmap = QStringLiteral(":/bitmap/135");
inline const QString kLitLampBitmap = QStringLiteral(":/bitmap/136");
inline const QString kLampMaskBitmap = QStringLiteral(":/bitmap/137");
inline const QString kScratchBitmap = QStringLiteral(":/bitmap/138");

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
