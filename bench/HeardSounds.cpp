/*
 * Cuts the recording into sounds and finds the first one after a given moment.
 */
#include "HeardSounds.h"

#include <algorithm>

std::vector<HeardSound> soundsSince(const SinkRecorder& recorder, BenchClock::time_point from)
{
    const std::vector<int16_t> samples = recorder.samples();
    // A start beyond the recording is held at its end, which leaves nothing to search.
    const size_t first = std::min(recorder.firstSampleReadFrom(from), samples.size());
    std::vector<HeardSound> sounds;
    for (SoundSpan span : soundsIn({samples.begin() + ptrdiff_t(first), samples.end()}, 0, kMinDropoutSamples)) {
        // Spans count from the cut: with first at 1000, a span 20 to 70 becomes 1020 to 1070,
        // which arrivalOf needs.
        span.first += int64_t(first);
        span.last += int64_t(first);
        sounds.push_back({recorder.arrivalOf(size_t(span.first)), span});
    }
    return sounds;
}

const HeardSound* heardAfter(const std::vector<HeardSound>& sounds, BenchClock::time_point at)
{
    const auto found = std::find_if(sounds.begin(), sounds.end(), [&](const auto& sound) { return sound.begin > at; });
    return found == sounds.end() ? nullptr : &*found;
}
