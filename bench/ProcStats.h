#pragma once

#include <sys/types.h>

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>

// What /proc tells about another process and its threads (Linux).

struct ThreadUse {
    std::string name;
    uint64_t cpuNanoseconds = 0;   // time on a CPU, from schedstat (nanoseconds, unlike stat's 10 ms ticks)
    uint64_t contextSwitches = 0;  // voluntary + nonvoluntary: each one a wake-up
};

// Every thread of the process by thread id; empty once it has gone.
std::map<int, ThreadUse> threadUse(pid_t pid);
std::set<int> threadIds(pid_t pid);
// Only the threads that bear `name`.
std::set<int> threadIdsNamed(pid_t pid, const std::string& name);

// The peak resident set (VmHWM), in kB.
std::optional<long> peakResidentKb(pid_t pid);

// utime + stime of the whole process, in clock ticks.
std::optional<uint64_t> processCpuTicks(pid_t pid);
