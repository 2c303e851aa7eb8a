/*
 * Parses a whole field by hand: trims blanks at both ends, takes at most one sign, then
 * accumulates digits in 64 bits with a range check after each.
 */
#include "platform/dialog/DialogInteger.h"

#include <cstdint>
#include <limits>

namespace {

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

bool isDigit(QChar c)
{
    // ASCII digits only; QChar::isDigit also accepts other scripts, whose codes would break the
    // subtraction of u'0' below.
    return c >= u'0' && c <= u'9';
}

}  // namespace

std::optional<int> parseDialogInteger(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlank(text[begin]))
        ++begin;
    while (end > begin && isBlank(text[end - 1]))
        --end;

    bool negative = false;
    if (begin < end && (text[begin] == u'+' || text[begin] == u'-')) {
        negative = text[begin] == u'-';
        ++begin;
    }
    // Catches an empty field, blanks alone and a lone sign, which would otherwise read as 0.
    if (begin == end)
        return std::nullopt;

    // Accumulate the magnitude; one past INT_MAX is the magnitude of INT_MIN.
    constexpr std::int64_t kLargestMagnitude = std::int64_t(std::numeric_limits<int>::max()) + 1;
    std::int64_t magnitude = 0;
    for (qsizetype i = begin; i < end; ++i) {
        if (!isDigit(text[i]))
            return std::nullopt;
        magnitude = magnitude * 10 + (text[i].unicode() - u'0');
        // Checking after every digit keeps the 64-bit sum from overflowing, however long the
        // input.
        if (magnitude > kLargestMagnitude)
            return std::nullopt;
    }
    const std::int64_t value = negative ? -magnitude : magnitude;
    // 2147483648 passes the loop, but only its negative fits an int.
    if (value > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(value);
}
