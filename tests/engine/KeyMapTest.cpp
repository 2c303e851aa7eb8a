/*
 * Checks the mapping from characters to lamps with one table: two lower-case letters for each of
 * the four lamps, and a range of other characters that must give no tone.
 */
#include "engine/KeyMap.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

// An empty tone means that the character is not a key, which differs from lamp 0.
struct KeyCase {
    const char* name;
    char32_t character;
    std::optional<Tone> tone;
};

TEST(KeyMap, OnlyTheEightLowerCaseLettersAreToneKeys)
{
    // The last row sets a bit above the low 16: 0x71 becomes 0x10071, which would pass for q if
    // the character were cut to 16 bits.
    const KeyCase cases[] = {
        {"q lamp 0", U'q', 0},
        {"r lamp 0", U'r', 0},
        {"c lamp 1", U'c', 1},
        {"f lamp 1", U'f', 1},
        {"g lamp 2", U'g', 2},
        {"m lamp 2", U'm', 2},
        {"p lamp 3", U'p', 3},
        {"t lamp 3", U't', 3},
        {"upper-case Q", U'Q', std::nullopt},
        {"upper-case R", U'R', std::nullopt},
        {"upper-case C", U'C', std::nullopt},
        {"upper-case F", U'F', std::nullopt},
        {"upper-case G", U'G', std::nullopt},
        {"upper-case M", U'M', std::nullopt},
        {"upper-case P", U'P', std::nullopt},
        {"upper-case T", U'T', std::nullopt},
        {"a is not a key", U'a', std::nullopt},
        {"digit", U'1', std::nullopt},
        {"space", U' ', std::nullopt},
        {"NUL", U'\0', std::nullopt},
        {"Czech letter", U'ř', std::nullopt},
        {"q with a high bit", U'q' | 0x10000u, std::nullopt},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(toneForKey(c.character), c.tone);
    }
}

}  // namespace
