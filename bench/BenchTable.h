#pragma once

#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// Which run counts as the worst: the side the goal guards against.
enum class WorstIs { Highest, Lowest, FarthestFromNominal };

struct Summary {
    double median = 0;
    double worst = 0;
    int runs = 0;
};

// Nothing when there are no values.
std::optional<Summary> summarize(std::vector<double> values, WorstIs worstIs, double nominal = 0);

// "12.3 ms" with the given number of decimals.
std::string formatValue(double value, int decimals, const std::string& unit);

// Whether a row's figures meet its goal.
enum class Verdict { Holds, Misses, Reference, NotMeasured };

struct TableRow {
    std::string figure;
    std::string median;
    std::string worst;
    std::string goal;
    std::string runs;
    Verdict verdict = Verdict::Reference;
};

using GoalCheck = std::function<bool(const Summary&)>;

// A row of measured values, or of "n/a" when nothing was measured. With a
// check, the row holds or misses its goal (nothing measured misses); without
// one it is a reference.
TableRow summaryRow(std::string figure, const std::optional<Summary>& summary, int decimals, const std::string& unit,
                    std::string goal, const GoalCheck& check = {});

// A row that could not be measured here, for a reason that is no fault of the
// game (no sound server): it says why and neither holds nor misses.
TableRow notMeasuredRow(std::string figure, std::string goal, std::string reason);

// Rare events among many runs: `count` of `of`.
struct Count {
    int count = 0;
    int of = 0;
};
int countOutside(const std::vector<double>& values, double nominal, double tolerance);
int countBelow(const std::vector<double>& values, double limit);

// How many of `of` runs may go wrong on a shared machine: one in a hundred, rounded up; beside a
// reference that meets the same causes, its share more. Nothing when the reference has no runs.
int allowedAlone(int of);
std::optional<int> allowedBeside(const Count& reference, int of);

// A row of a count, "n/a" when nothing was counted: a reference, or judged against an allowance,
// which it holds when the count stays within it (no allowance, or nothing counted, misses).
TableRow countRow(std::string figure, const Count& count, std::string goal);
TableRow countRowWithin(std::string figure, const Count& count, std::string goal, std::optional<int> allowed);

// Common goals.
GoalCheck medianAtMost(double limit);
GoalCheck medianAtLeast(double limit);
GoalCheck medianWithin(double nominal, double tolerance);
GoalCheck worstAtMost(double limit);
GoalCheck worstAtLeast(double limit);
GoalCheck allWithin(double nominal, double tolerance);  // median and worst

// The table the bench prints, with one note per figure under it.
class BenchReport {
public:
    void addRow(TableRow row) { rows_.push_back(std::move(row)); }
    void addNote(std::string note) { notes_.push_back(std::move(note)); }
    void print(std::FILE* out) const;
    // False when a row misses its goal.
    bool allGoalsHeld() const;

private:
    std::vector<TableRow> rows_;
    std::vector<std::string> notes_;
};
