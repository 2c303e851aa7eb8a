/*
 * Reads each tone's WAVE resource and returns its sample rate, its length and the number of zero
 * samples at either end, or nothing at all if one tone fails.
 */
#include "ToneLengths.h"

#include "platform/sound/WaveFile.h"
#include "resources/AssetNames.h"

#include <QFile>

#include <algorithm>
#include <span>

namespace {

// The sample rate's place in a canonical WAVE file's header.
constexpr qsizetype kSampleRateOffset = 24;

}  // namespace

std::optional<std::array<ToneSamples, kToneCount>> readToneSamples()
{
    std::array<ToneSamples, kToneCount> tones;
    for (Tone tone = 0; tone < kToneCount; ++tone) {
        QFile file(waveResourcePath(tone));
        if (!file.open(QIODevice::ReadOnly))
            return std::nullopt;
        const QByteArray bytes = file.readAll();
        const auto sound = parseWave(std::as_bytes(std::span(bytes.constData(), size_t(bytes.size()))));
        if (!sound || sound->samples.empty())
            return std::nullopt;
        const auto& samples = sound->samples;
        const auto isSound = [](int16_t sample) { return sample != 0; };
        ToneSamples& out = tones[size_t(tone)];
        const auto* rate = reinterpret_cast<const uint8_t*>(bytes.constData() + kSampleRateOffset);
        // WAVE stores the rate with its lowest byte first: 44 AC 00 00 is 68 + 172 * 256 = 44100.
        // The top byte is widened to unsigned so that its shift cannot reach an int's sign bit.
        out.sampleRate = int(rate[0] | rate[1] << 8 | rate[2] << 16 | uint32_t(rate[3]) << 24);
        out.length = int64_t(samples.size());
        out.leadingZeros = std::find_if(samples.begin(), samples.end(), isSound) - samples.begin();
        // Counted backwards from the end. A tone of nothing but zeros would have both counts equal
        // to its length.
        out.trailingZeros = std::find_if(samples.rbegin(), samples.rend(), isSound) - samples.rbegin();
    }
    return tones;
}
