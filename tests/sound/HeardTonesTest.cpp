// The judge of the recordings at a sink: a tone heard once and whole is placed; a tone whose start
// is heard twice, or whose rest comes late or early, is not; a dropout filled with silence is.
#include "tests/support/HeardTones.h"

#include "SoundSpans.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr size_t kTone = 8820;  // 200 ms at 44.1 kHz
constexpr int64_t kAt = 1000;   // where the tone begins in each recording
constexpr size_t kOpening = 441;

// The mixer pans a mono sound: the sink records it scaled.
std::vector<int16_t> scaled(std::vector<int16_t> samples)
{
    for (int16_t& sample : samples)
        sample = int16_t(sample * 4765 / 8000);
    return samples;
}

struct Case {
    std::string name;
    // What the sink plays after 1000 samples of silence, from the tone's samples.
    std::vector<int16_t> (*played)(const std::vector<int16_t>& tone);
    bool placed;
    int64_t heard;
    size_t openings;
};

std::vector<int16_t> append(std::vector<int16_t> a, const std::vector<int16_t>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

std::vector<int16_t> part(const std::vector<int16_t>& tone, size_t from, size_t to)
{
    return {tone.begin() + ptrdiff_t(from), tone.begin() + ptrdiff_t(to)};
}

const Case kCases[] = {
    {"whole", [](const auto& t) { return t; }, true, int64_t(kTone), 1},
    {"start heard twice, 2.4 ms of it", [](const auto& t) { return append(part(t, 0, 106), t); }, false, 0, 1},
    {"start heard twice, 12 ms of it", [](const auto& t) { return append(part(t, 0, 512), t); }, false, 0, 2},
    {"the rest repeats 5 ms", [](const auto& t) { return append(part(t, 0, 4000), part(t, 3780, kTone)); }, false, 0,
     1},
    {"5 ms skipped", [](const auto& t) { return append(part(t, 0, 4000), part(t, 4220, kTone)); }, false, 0, 1},
    {"the rest late by 5 ms",
     [](const auto& t) { return append(append(part(t, 0, 4000), std::vector<int16_t>(220, 0)), part(t, 4000, kTone)); },
     false, 0, 1},
    {"a dropout filled in place",
     [](const auto& t) {
         auto played = t;
         std::fill(played.begin() + 4000, played.begin() + 4220, int16_t(0));
         return played;
     },
     true, int64_t(kTone) - 220, 1},
};

TEST(HeardTones, PlacesOnlyATonePlayedOnceInOrder)
{
    const std::vector<int16_t> tone = heard::markedTone(kTone);
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const std::vector<int16_t> recording =
            append(append(std::vector<int16_t>(kAt, 0), scaled(c.played(tone))), std::vector<int16_t>(1000, 0));
        const auto spans = soundsIn(recording, heard::kLoud, 6615);
        ASSERT_EQ(spans.size(), 1u);
        const heard::Placement placement = heard::place(recording, spans[0].first, spans[0].last, tone);
        EXPECT_EQ(placement.placed, c.placed);
        if (c.placed) {
            EXPECT_EQ(placement.origin, kAt);
            EXPECT_EQ(placement.heard, c.heard);
        }
        EXPECT_EQ(heard::openingsIn(recording, tone, kOpening).size(), c.openings);
    }
}

TEST(HeardTones, TheMarkedToneIsLoudAtEverySampleAndNoStretchOfItRepeats)
{
    const std::vector<int16_t> tone = heard::markedTone(kTone);
    ASSERT_EQ(tone.size(), kTone);
    for (int16_t sample : tone)
        ASSERT_EQ(std::abs(int(sample)), 8000);
    // Its opening nowhere else in it.
    EXPECT_EQ(heard::openingsIn(tone, tone, kOpening), std::vector<int64_t>{0});
}

}  // namespace
