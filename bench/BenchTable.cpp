/*
 * Turns measured values and counts into table rows with a verdict and prints them as an aligned
 * text table. Raw values pass through summarize, and summaryRow lets a GoalCheck judge the
 * resulting median and worst value; counts are held against an allowance in countRowWithin. A row
 * without a check is a reference. Only a Misses verdict makes allGoalsHeld false, so references
 * and rows from notMeasuredRow do not fail a report.
 */
#include "BenchTable.h"

#include <algorithm>
#include <cmath>

namespace {

const char* const kHeadings[] = {"figure", "median", "worst", "nominal/goal", "runs", "goal"};
// Has to equal the number of entries in kHeadings and of the cells built in print, which are
// indexed up to it.
constexpr int kColumns = 6;
const std::string kNotMeasured = "n/a";

// Column widths count characters, not bytes: the goals use "≤", "±" and "×".
size_t displayWidth(const std::string& text)
{
    // In UTF-8 every byte after a character's first has the top bits 10, so the three bytes of "≤"
    // count once.
    return size_t(std::count_if(text.begin(), text.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

std::string padded(const std::string& text, size_t width)
{
    // The min keeps the unsigned subtraction from wrapping round when the text is wider than the
    // column.
    return text + std::string(width - std::min(width, displayWidth(text)), ' ');
}

const char* verdictText(Verdict verdict)
{
    switch (verdict) {
    case Verdict::Holds: return "holds";
    case Verdict::Misses: return "MISSES";
    case Verdict::NotMeasured: return "n/a";
    case Verdict::Reference: break;
    }
    return "(ref)";
}

}  // namespace

std::optional<Summary> summarize(std::vector<double> values, WorstIs worstIs, double nominal)
{
    if (values.empty())
        return std::nullopt;
    std::sort(values.begin(), values.end());
    Summary summary;
    summary.runs = int(values.size());
    const size_t middle = values.size() / 2;
    // The values 1, 2, 4, 9 give middle 2 and the median (2 + 4) / 2 = 3; an odd number of values
    // has one in the middle.
    summary.median = values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
    switch (worstIs) {
    case WorstIs::Highest: summary.worst = values.back(); break;
    case WorstIs::Lowest: summary.worst = values.front(); break;
    case WorstIs::FarthestFromNominal:
        // The values are sorted, so the farthest is at one end: for 190 to 205 around 200 it is
        // 190. On a tie the higher end is taken.
        summary.worst =
            std::abs(values.front() - nominal) > std::abs(values.back() - nominal) ? values.front() : values.back();
        break;
    }
    return summary;
}

std::string formatValue(double value, int decimals, const std::string& unit)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return unit.empty() ? std::string(text) : std::string(text) + " " + unit;
}

TableRow summaryRow(std::string figure, const std::optional<Summary>& summary, int decimals, const std::string& unit,
                    std::string goal, const GoalCheck& check)
{
    // A figure that has a goal but no values counts as missed, so a measurement that yielded
    // nothing fails the report.
    if (!summary)
        return {std::move(figure), kNotMeasured, kNotMeasured,
                std::move(goal),   "0",          check ? Verdict::Misses : Verdict::Reference};
    const Verdict verdict = !check ? Verdict::Reference : check(*summary) ? Verdict::Holds : Verdict::Misses;
    return {std::move(figure),
            formatValue(summary->median, decimals, unit),
            formatValue(summary->worst, decimals, unit),
            std::move(goal),
            std::to_string(summary->runs),
            verdict};
}

TableRow notMeasuredRow(std::string figure, std::string goal, std::string reason)
{
    // The reason stands in the median column.
    return {std::move(figure), std::move(reason), kNotMeasured, std::move(goal), "0", Verdict::NotMeasured};
}

int countOutside(const std::vector<double>& values, double nominal, double tolerance)
{
    // A value exactly at the tolerance still counts as inside.
    return int(std::count_if(values.begin(), values.end(),
                             [&](double value) { return std::abs(value - nominal) > tolerance; }));
}

int countBelow(const std::vector<double>& values, double limit)
{
    return int(std::count_if(values.begin(), values.end(), [&](double value) { return value < limit; }));
}

// One percent of the runs, rounded up: 0 for 0, 1 for 1 to 100, 2 for 101.
int allowedAlone(int of)
{
    return (of + 99) / 100;
}

std::optional<int> allowedBeside(const Count& reference, int of)
{
    if (reference.of <= 0)
        return std::nullopt;
    // ceil(of × (count / reference.of + 1 / 100)), in integers.
    const long long numerator = (100LL * reference.count + reference.of) * of;
    // A reference of 3 in 200 and 50 runs give 25000 / 20000, rounded up to 2 allowed.
    const long long denominator = 100LL * reference.of;
    return int((numerator + denominator - 1) / denominator);
}

TableRow countRow(std::string figure, const Count& count, std::string goal)
{
    return {std::move(figure), count.of > 0 ? std::to_string(count.count) : kNotMeasured, "", std::move(goal),
            std::to_string(count.of), Verdict::Reference};
}

TableRow countRowWithin(std::string figure, const Count& count, std::string goal, std::optional<int> allowed)
{
    TableRow row = countRow(std::move(figure), count, std::move(goal));
    // No allowance, as allowedBeside returns for a reference without runs, or no runs of its own
    // makes the row a miss.
    row.verdict = allowed && count.of > 0 && count.count <= *allowed ? Verdict::Holds : Verdict::Misses;
    return row;
}

GoalCheck medianAtMost(double limit)
{
    return [limit](const Summary& s) { return s.median <= limit; };
}

GoalCheck medianAtLeast(double limit)
{
    return [limit](const Summary& s) { return s.median >= limit; };
}

GoalCheck medianWithin(double nominal, double tolerance)
{
    return [nominal, tolerance](const Summary& s) { return std::abs(s.median - nominal) <= tolerance; };
}

GoalCheck worstAtMost(double limit)
{
    return [limit](const Summary& s) { return s.worst <= limit; };
}

GoalCheck worstAtLeast(double limit)
{
    return [limit](const Summary& s) { return s.worst >= limit; };
}

GoalCheck allWithin(double nominal, double tolerance)
{
    // This covers all values only if the summary was made with FarthestFromNominal and the same
    // nominal; otherwise the opposite end goes unchecked.
    return [nominal, tolerance](const Summary& s) {
        return std::abs(s.median - nominal) <= tolerance && std::abs(s.worst - nominal) <= tolerance;
    };
}

bool BenchReport::allGoalsHeld() const
{
    return std::none_of(rows_.begin(), rows_.end(), [](const TableRow& row) { return row.verdict == Verdict::Misses; });
}

void BenchReport::print(std::FILE* out) const
{
    size_t widths[kColumns];
    for (int column = 0; column < kColumns; ++column)
        widths[column] = displayWidth(kHeadings[column]);
    // The cells follow the order of kHeadings, as columns are matched by index alone.
    auto cells = [](const TableRow& row) {
        return std::vector<std::string>{row.figure, row.median, row.worst,
                                        row.goal,   row.runs,   verdictText(row.verdict)};
    };
    for (const TableRow& row : rows_) {
        const auto rowCells = cells(row);
        for (int column = 0; column < kColumns; ++column)
            widths[column] = std::max(widths[column], displayWidth(rowCells[size_t(column)]));
    }

    auto printLine = [&](const std::vector<std::string>& texts) {
        std::string line = "|";
        for (int column = 0; column < kColumns; ++column)
            line += " " + padded(texts[size_t(column)], widths[column]) + " |";
        std::fprintf(out, "%s\n", line.c_str());
    };
    printLine({kHeadings, kHeadings + kColumns});
    std::vector<std::string> rule;
    for (const size_t width : widths)
        rule.push_back(std::string(width, '-'));
    printLine(rule);
    for (const TableRow& row : rows_)
        printLine(cells(row));
    std::fprintf(out, "\n");
    for (const std::string& note : notes_)
        std::fprintf(out, "%s\n", note.c_str());
}
