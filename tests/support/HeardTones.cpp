/*
 * Finds a known tone, and separate sounds, in recorded 16-bit samples. place() and openingsIn()
 * compare loudness and sign alone, so a recording at another volume still matches the pattern of
 * markedTone(). soundsSince() cuts a recorder's samples into sounds with arrival times, which
 * heardAfter() then searches.
 */
#include "HeardTones.h"

#include <algorithm>
#include <cstdlib>

namespace heard {

namespace {

bool loud(int16_t sample)
{
    return std::abs(int(sample)) > kLoud;
}

bool sameSign(int16_t recorded, int16_t tone)
{
    return (recorded > 0) == (tone > 0);
}

}  // namespace

std::vector<int16_t> markedTone(size_t samples, int16_t amplitude)
{
    std::vector<int16_t> tone(samples);
    uint32_t state = 0x9e3779b9u;
    int16_t level = amplitude;
    // Zero makes the first sample open a half-period, and the level flips before use, so the tone
    // starts at -amplitude.
    size_t left = 0;
    for (int16_t& sample : tone) {
        if (left == 0) {
            // xorshift32: a fixed, non-repeating run of half-periods.
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            left = 5 + state % 40;
            level = int16_t(-level);
        }
        sample = level;
        --left;
    }
    return tone;
}

// Tries each origin that lets the tone cover the stretch: 100 to 150 with a tone of 60 samples
// gives origins 90 to 100. A stretch longer than the tone has none, and several fits are as
// useless as none, so both come back unplaced.
Placement place(std::span<const int16_t> recording, int64_t first, int64_t last, std::span<const int16_t> tone)
{
    const auto length = int64_t(tone.size());
    Placement found;
    int placements = 0;
    // The tone covers the stretch: it begins at or before its first loud sample, ends at or after its last.
    for (int64_t origin = last - length; origin <= first; ++origin) {
        int64_t heardHere = 0;
        bool fits = true;
        for (int64_t i = first; i < last && fits; ++i) {
            const int16_t sample = recording[size_t(i)];
            if (!loud(sample))
                continue;
            // The index stays inside the tone even for a negative origin, since origin <= first <=
            // i < last <= origin + length.
            fits = sameSign(sample, tone[size_t(i - origin)]);
            ++heardHere;
        }
        if (fits) {
            ++placements;
            found = {true, origin, heardHere};
        }
    }
    if (placements != 1)
        return {};
    return found;
}

std::vector<int64_t> openingsIn(std::span<const int16_t> recording, std::span<const int16_t> tone, size_t opening)
{
    std::vector<int64_t> at;
    if (opening == 0 || opening > tone.size() || recording.size() < opening)
        return at;
    for (size_t i = 0; i + opening <= recording.size(); ++i) {
        size_t k = 0;
        while (k < opening && loud(recording[i + k]) && sameSign(recording[i + k], tone[k]))
            ++k;
        if (k == opening)
            at.push_back(int64_t(i));
    }
    return at;
}

std::vector<HeardSound> soundsSince(const SinkRecorder& recorder, SinkRecorder::Clock::time_point from)
{
    const std::vector<int16_t> samples = recorder.samples();
    const size_t first = std::min(recorder.firstSampleReadFrom(from), samples.size());
    std::vector<HeardSound> sounds;
    for (SoundSpan span : soundsIn({samples.begin() + ptrdiff_t(first), samples.end()}, 0, kMinDropoutSamples)) {
        // The spans count from `first`, so they are shifted to positions in the whole recording
        // before arrivalOf() is asked: with `first` at 1000, 20 to 50 becomes 1020 to 1050.
        span.first += int64_t(first);
        span.last += int64_t(first);
        sounds.push_back({recorder.arrivalOf(size_t(span.first)), span});
    }
    return sounds;
}

// The result points into `sounds` and is valid only while that vector lives unchanged.
const HeardSound* heardAfter(const std::vector<HeardSound>& sounds, SinkRecorder::Clock::time_point at)
{
    const auto found = std::find_if(sounds.begin(), sounds.end(), [&](const auto& sound) { return sound.begin > at; });
    return found == sounds.end() ? nullptr : &*found;
}

}  // namespace heard
