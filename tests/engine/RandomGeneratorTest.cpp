/*
 * Checks that the generator repeats its values for a seed and that its values, reduced to tones,
 * are evenly spread. The seeds are fixed, so a run gives the same result each time.
 */
#include "engine/RandomGenerator.h"

#include "engine/GameTypes.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

namespace {

std::vector<int> draw(RandomGenerator& random, int count)
{
    std::vector<int> values;
    for (int i = 0; i < count; ++i)
        values.push_back(random.next());
    return values;
}

TEST(RandomGenerator, SameSeedSameValuesOtherSeedOtherValues)
{
    RandomGenerator first(7), second(7), neighbour(8);
    const std::vector<int> values = draw(first, 64);
    EXPECT_EQ(values, draw(second, 64));
    EXPECT_NE(values, draw(neighbour, 64));
}

TEST(RandomGenerator, TonesAreNonNegativeAndEvenlySpread)
{
    constexpr int kDraws = 40000;
    // Includes both ends of the 32-bit range, where a weak seeding would show first.
    const std::uint32_t seeds[] = {0, 1, 1700000000, 0xFFFFFFFFu};
    for (const std::uint32_t seed : seeds) {
        SCOPED_TRACE(seed);
        RandomGenerator random(seed);
        std::array<int, kToneCount> counts{};
        for (int i = 0; i < kDraws; ++i) {
            const int value = random.next();
            // Must hold before the next line: the remainder of a negative value can be negative,
            // and the cast would turn it into a huge index.
            ASSERT_GE(value, 0);
            ++counts[static_cast<std::size_t>(value % kToneCount)];
        }
        // Each tone near a quarter (a fault such as a stuck low bit gives 0 or half).
        for (const int count : counts) {
            // A quarter is 10000 draws, so the count must lie between 9000 and 11000, both
            // excluded.
            EXPECT_GT(count, kDraws / 4 * 9 / 10);
            EXPECT_LT(count, kDraws / 4 * 11 / 10);
        }
    }
}

}  // namespace
