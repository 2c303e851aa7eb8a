/*
 * Turns the text files under /proc into figures about a process and its threads, opening them
 * afresh on each call. The per-thread functions walk the ids that threadIds lists, while
 * useBetween and totalUse read nothing and only subtract two maps taken earlier with threadUse. A
 * process or thread can end between two reads, so a file that cannot be opened gives an empty,
 * absent or zero result.
 */
#include "ProcStats.h"

#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

std::string procPath(pid_t pid)
{
    return pid == kThisProcess ? "/proc/self" : "/proc/" + std::to_string(pid);
}

// The colon is part of the match, so a key does not match a longer name that begins with it.
// stoull skips the blanks before the number and stops at the unit: "VmRSS:   1234 kB" gives 1234.
std::optional<uint64_t> statusValue(const std::string& statusFile, const std::string& key)
{
    std::ifstream in(statusFile);
    std::string line;
    while (std::getline(in, line)) {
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
    // With the error code, a process that has gone gives an empty loop here instead of an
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
        std::ifstream(task + "/schedstat") >> use.cpuNanoseconds;
        // Status is read last: a thread that vanished during the two reads above has no counters
        // here and is dropped, not kept half filled.
        const auto voluntary = statusValue(task + "/status", "voluntary_ctxt_switches");
        const auto involuntary = statusValue(task + "/status", "nonvoluntary_ctxt_switches");
        if (!voluntary || !involuntary)
            continue;  // ended meanwhile
        use.contextSwitches = *voluntary + *involuntary;
        threads[tid] = use;
    }
    return threads;
}

// Goes by the later sample, so a thread that ended in between is left out with what it used. 5000
// ns before and 8000 after give 3000; a new thread at 8000 gives 8000. The samples must come in
// this order, since the unsigned differences would wrap round.
std::map<int, ThreadUse> useBetween(const std::map<int, ThreadUse>& before, const std::map<int, ThreadUse>& after)
{
    std::map<int, ThreadUse> used;
    for (const auto& [tid, end] : after) {
        const auto start = before.find(tid);
        const ThreadUse zero;
        const ThreadUse& from = start == before.end() ? zero : start->second;
        used[tid] = {end.name, end.cpuNanoseconds - from.cpuNanoseconds, end.contextSwitches - from.contextSwitches};
    }
    return used;
}

ThreadUse totalUse(const std::map<int, ThreadUse>& before, const std::map<int, ThreadUse>& after)
{
    ThreadUse total;
    for (const auto& [tid, use] : useBetween(before, after)) {
        total.cpuNanoseconds += use.cpuNanoseconds;
        total.contextSwitches += use.contextSwitches;
    }
    return total;
}

std::optional<long> statusKb(pid_t pid, const std::string& field)
{
    const auto value = statusValue(procPath(pid) + "/status", field);
    return value ? std::optional<long>(long(*value)) : std::nullopt;
}

long residentKbOfFiles(pid_t pid, const std::function<bool(const std::string& path)>& wanted)
{
    std::ifstream in(procPath(pid) + "/smaps");
    std::string line;
    bool counted = false;
    long total = 0;
    // Field names such as Anonymous begin with a hex digit too, so a header must also have a dash
    // before its first space. `counted` then holds for the field lines up to the next header.
    while (std::getline(in, line)) {
        // A mapping's header starts with its address range, its path last; its fields with a capital name.
        if (!line.empty() && std::isxdigit(static_cast<unsigned char>(line[0])) && line.find('-') < line.find(' ')) {
            std::istringstream fields(line);
            std::string range, permissions, offset, device, inode, path;
            fields >> range >> permissions >> offset >> device >> inode >> path;
            counted = !path.empty() && wanted(path);
        } else if (counted && line.rfind("Rss:", 0) == 0) {
            total += std::stol(line.substr(4));
        }
    }
    return total;
}

std::string executableOf(pid_t pid)
{
    std::error_code error;
    return std::filesystem::read_symlink(procPath(pid) + "/exe", error).string();
}

std::optional<uint64_t> processCpuTicks(pid_t pid)
{
    std::ifstream in(procPath(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The name in parentheses may hold spaces; the fields after it are plain.
    const size_t nameEnd = text.rfind(')');
    if (nameEnd == std::string::npos)
        return std::nullopt;
    // The last parenthesis is taken because the name may hold one itself. Two characters on comes
    // the state, field 3: "42 (a) b) S 1" continues at "S 1".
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
