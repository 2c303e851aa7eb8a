#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>

// What /proc tells about a process and its threads (Linux): for the tests that watch the real
// program from outside, and for the bench.

// The process that asks.
inline constexpr pid_t kThisProcess = 0;

struct ThreadUse {
    std::string name;
    uint64_t cpuNanoseconds = 0;   // time on a CPU, from schedstat (nanoseconds, unlike stat's 10 ms ticks)
    uint64_t contextSwitches = 0;  // voluntary + nonvoluntary: each one a wake-up
};

// Every thread of the process by thread id; empty once it has gone.
std::map<int, ThreadUse> threadUse(pid_t pid);
// What each thread used between two samples (its name as last seen), and all of them together;
// threads that started meanwhile count from zero.
std::map<int, ThreadUse> useBetween(const std::map<int, ThreadUse>& before, const std::map<int, ThreadUse>& after);
ThreadUse totalUse(const std::map<int, ThreadUse>& before, const std::map<int, ThreadUse>& after);
std::set<int> threadIds(pid_t pid);
// Only the threads that bear `name`.
std::set<int> threadIdsNamed(pid_t pid, const std::string& name);

// A size in its status file, in kB: "VmRSS", "VmHWM" (the peak resident set).
std::optional<long> statusKb(pid_t pid, const std::string& field);

// The resident kB of the mappings whose file `wanted` picks by its path, from its smaps.
long residentKbOfFiles(pid_t pid, const std::function<bool(const std::string& path)>& wanted);
// The path of the program file it runs.
std::string executableOf(pid_t pid);

// utime + stime of the whole process, in clock ticks.
std::optional<uint64_t> processCpuTicks(pid_t pid);
