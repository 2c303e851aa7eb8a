#pragma once

#include <cstdio>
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

struct TableRow {
    std::string figure;
    std::string median;
    std::string worst;
    std::string goal;
    std::string runs;
};

// A row of measured values, or of "n/a" when nothing was measured.
TableRow summaryRow(std::string figure, const std::optional<Summary>& summary, int decimals,
                    const std::string& unit, std::string goal);

// The table the bench prints, with one note per figure under it.
class BenchReport {
public:
    void addRow(TableRow row) { rows_.push_back(std::move(row)); }
    void addNote(std::string note) { notes_.push_back(std::move(note)); }
    void print(std::FILE* out) const;

private:
    std::vector<TableRow> rows_;
    std::vector<std::string> notes_;
};
