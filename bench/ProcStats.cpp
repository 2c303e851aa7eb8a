/*
 * Reads figures about a process and its threads from the text files under /proc. The thread
 * functions list the task directory first and then open files for each id, so a thread may end
 * between the two steps. Nothing is cached: each call reads the files afresh.
 */
#include "ProcStats.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

std::string procPath(pid_t pid)
{
    return "/proc/" + std::to_string(pid);
}

std::optional<uint64_t> statusValue(const std::string& statusFile, const std::string& key)
{
    std::ifstream in(statusFile);
    std::string line;
    while (std::getline(in, line)) {
        // The key must stand at the start of the line and be followed by a colon, so
        // "voluntary_ctxt_switches" does not match the "nonvoluntary_ctxt_switches" line.
        // std::stoull skips the blanks before the number and stops at a unit such as " kB".
        if (line.rfind(key + ":", 0) == 0)
            return std::stoull(line.substr(key.size() + 1));
    }
    return std::nullopt;
}

}  // namespace

std::set<int> threadIds(pid_t pid)
{
    std::set<int> ids;
    std::error_code error;
    // With the error code, a directory that cannot be opened gives an empty range instead of an
    // exception.
    for (const auto& entry : std::filesystem::directory_iterator(procPath(pid) + "/task", error)) {
        const std::string name = entry.path().filename().string();
        if (!name.empty() && name.find_first_not_of("0123456789") == std::string::npos)
            ids.insert(std::stoi(name));
    }
    return ids;
}

std::set<int> threadIdsNamed(pid_t pid, const std::string& name)
{
    std::set<int> ids;
    for (const int tid : threadIds(pid)) {
        std::string threadName;
        std::ifstream(procPath(pid) + "/task/" + std::to_string(tid) + "/comm") >> threadName;
        if (threadName == name)
            ids.insert(tid);
    }
    return ids;
}

std::map<int, ThreadUse> threadUse(pid_t pid)
{
    std::map<int, ThreadUse> threads;
    for (const int tid : threadIds(pid)) {
        const std::string task = procPath(pid) + "/task/" + std::to_string(tid);
        ThreadUse use;
        std::ifstream(task + "/comm") >> use.name;
        // The first number in schedstat is the time spent on a CPU; the others are not read.
        std::ifstream(task + "/schedstat") >> use.cpuNanoseconds;
        const auto voluntary = statusValue(task + "/status", "voluntary_ctxt_switches");
        const auto involuntary = statusValue(task + "/status", "nonvoluntary_ctxt_switches");
        if (!voluntary || !involuntary)
            continue;  // ended meanwhile
        use.contextSwitches = *voluntary + *involuntary;
        threads[tid] = use;
    }
    return threads;
}

std::optional<long> peakResidentKb(pid_t pid)
{
    const auto value = statusValue(procPath(pid) + "/status", "VmHWM");
    return value ? std::optional<long>(long(*value)) : std::nullopt;
}

std::optional<uint64_t> processCpuTicks(pid_t pid)
{
    std::ifstream in(procPath(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The name in parentheses may hold spaces; the fields after it are plain.
    const size_t nameEnd = text.rfind(')');
    if (nameEnd == std::string::npos)
        return std::nullopt;
    // Skips the parenthesis and the space after it, so the first word read is field 3, the process
    // state. That is why the index below starts at 3.
    std::istringstream fields(text.substr(nameEnd + 2));
    std::string field;
    uint64_t utime = 0;
    uint64_t stime = 0;
    // Fields 3..13 come before utime (14) and stime (15).
    for (int index = 3; index <= 15 && fields >> field; ++index) {
        if (index == 14)
            utime = std::stoull(field);
        if (index == 15)
            stime = std::stoull(field);
    }
    return utime + stime;
}
