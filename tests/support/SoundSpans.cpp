/*
 * Finds the loud stretches of a recording in one pass, with one template for both sample types.
 */
#include "SoundSpans.h"

#include <cstdlib>

namespace {

template <typename Sample, typename Level>
std::vector<SoundSpan> spansOf(const std::vector<Sample>& samples, Level threshold, int64_t bridge)
{
    std::vector<SoundSpan> spans;
    for (int64_t i = 0; i < int64_t(samples.size()); ++i) {
        if (std::abs(Level(samples[size_t(i)])) <= threshold)
            continue;
        // `last` is one past the latest loud sample, so the difference counts the quiet ones
        // between: loud samples at 1 and 4 join with a bridge of 3, but not 2.
        if (spans.empty() || i - spans.back().last >= bridge)
            spans.push_back({i, i, 0});
        spans.back().last = i + 1;
        ++spans.back().loud;
    }
    return spans;
}

}  // namespace

std::vector<SoundSpan> soundsIn(const std::vector<int16_t>& samples, int threshold, int64_t bridge)
{
    return spansOf(samples, threshold, bridge);
}

std::vector<SoundSpan> soundsIn(const std::vector<float>& samples, float threshold, int64_t bridge)
{
    return spansOf(samples, threshold, bridge);
}
