/*
 * Runs parseDialogInteger over a table of texts and compares each result with the expected number
 * or with no value at all.
 */
#include "platform/dialog/DialogInteger.h"

#include <QString>

#include <gtest/gtest.h>

#include <climits>
#include <optional>

namespace {

struct IntegerCase {
    const char* name;
    const char* text;
    // No value means the text is refused, which keeps a refusal apart from an accepted 0.
    std::optional<int> expected;
};

// Blanks and tabs may surround the number but not split it or follow its sign. The last two rows
// use characters that Unicode counts as a digit and a space, yet they must be refused.
const IntegerCase kIntegerCases[] = {
    {"plain", "12", 12},
    {"zero", "0", 0},
    {"negative", "-5", -5},
    {"explicit plus", "+7", 7},
    {"negative zero", "-0", 0},
    {"leading zeros", "007", 7},
    {"blanks around", " 12 ", 12},
    {"tabs around", "\t-3\t", -3},
    {"largest", "2147483647", INT_MAX},
    {"smallest", "-2147483648", INT_MIN},
    {"one past largest", "2147483648", std::nullopt},
    {"one past smallest", "-2147483649", std::nullopt},
    {"far out of range", "99999999999999999999999", std::nullopt},
    {"empty", "", std::nullopt},
    {"only blanks", "   ", std::nullopt},
    {"letters", "abc", std::nullopt},
    {"digits then letters", "12abc", std::nullopt},
    {"sign alone", "-", std::nullopt},
    {"two signs", "+-1", std::nullopt},
    {"blank after sign", "- 1", std::nullopt},
    {"blank inside", "1 2", std::nullopt},
    {"decimal point", "1.5", std::nullopt},
    {"hexadecimal", "0x10", std::nullopt},
    {"non-ASCII digits", "\u0663", std::nullopt},
    {"no-break space around", "\u00a012", std::nullopt},
};

TEST(DialogInteger, AcceptsOnlySignedDecimalsThatFit32Bits)
{
    for (const IntegerCase& c : kIntegerCases) {
        SCOPED_TRACE(c.name);
        // Decoding as UTF-8 keeps the non-ASCII rows intact.
        EXPECT_EQ(parseDialogInteger(QString::fromUtf8(c.text)), c.expected);
    }
}

}  // namespace
