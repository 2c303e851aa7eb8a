/*
 * Maps zero-based tones to their one-based sound names and paths.
 */
#include "resources/AssetNames.h"

QString waveResourceName(Tone tone)
{
    return QString::asprintf("BEEP%d", tone + 1);
}

QString waveResourcePath(Tone tone)
{
    return assets::kWaveResourcePrefix + waveResourceName(tone);
}
