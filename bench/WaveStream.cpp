/*
 * Splits a buffer of samples into spans of sound in one pass, closing a span only once enough
 * silence has followed it.
 */
#include "WaveStream.h"

#include <cmath>
#include <optional>

std::vector<SoundSpan> findSoundSpans(const std::vector<float>& samples, int64_t minSilence, float threshold)
{
    std::vector<SoundSpan> spans;
    std::optional<SoundSpan> current;
    int64_t quietSince = -1;
    for (int64_t i = 0; i < int64_t(samples.size()); ++i) {
        if (std::fabs(samples[size_t(i)]) < threshold) {
            if (quietSince < 0)
                quietSince = i;
            // With minSilence 3 and quiet from sample 10 on, the span closes at i = 12 and ends at
            // 10, where the quiet began.
            if (current && i - quietSince + 1 == minSilence) {
                current->end = quietSince;
                spans.push_back(*current);
                current.reset();
            }
            continue;
        }
        quietSince = -1;
        if (!current)
            current = SoundSpan{i, i};
    }
    if (current) {
        current->end = quietSince >= 0 ? quietSince : int64_t(samples.size());
        spans.push_back(*current);
    }
    return spans;
}
