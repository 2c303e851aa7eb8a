/*
 * Builds resource names and paths purely as text, without checking that such a resource exists.
 */
#include "resources/AssetNames.h"

#include <algorithm>

QString waveResourceName(Tone tone)
{
    return QString::asprintf("BEEP%d", tone + 1);
}

QString waveResourcePath(Tone tone)
{
    return assets::kWaveResourcePrefix + waveResourceName(tone);
}

QString bitmapAtRatio(const QString& path, int ratio)
{
    // A ratio of 0 or less counts as 1.
    const int available = std::clamp(ratio, 1, assets::kLargestBitmapRatio);
    return available == 1 ? path : path + QString::asprintf("@%dx", available);
}
