#include "LateCycles.h"

#include <fstream>
#include <sstream>
#include <string_view>

namespace {

// A line of the log: four columns of the driver's, then eight for each client of the cycle, the
// seventh of which is the client's state when the next cycle began.
constexpr size_t kDriverColumns = 4;
constexpr size_t kClientColumns = 8;
constexpr size_t kStateColumn = 6;
// The states of a client that was triggered but had not finished: woken, or not even that.
constexpr std::string_view kTriggered = "1";
constexpr std::string_view kAwake = "2";

bool lateCycle(const std::string& line)
{
    std::istringstream columns(line);
    std::string column;
    for (size_t index = 0; std::getline(columns, column, '\t'); ++index) {
        if (index >= kDriverColumns && (index - kDriverColumns) % kClientColumns == kStateColumn &&
            (column == kTriggered || column == kAwake))
            return true;
    }
    return false;
}

}  // namespace

bool LateCycles::logging() const
{
    std::ifstream log(log_);
    std::string line;
    return std::getline(log, line) && !log.eof();
}

int LateCycles::sinceLastLook()
{
    std::ifstream log(log_);
    log.seekg(read_);
    int late = 0;
    std::string line;
    // A line still being written has no end yet: it is read whole next time.
    while (std::getline(log, line) && !log.eof()) {
        late += lateCycle(line) ? 1 : 0;
        read_ = log.tellg();
    }
    return late;
}
