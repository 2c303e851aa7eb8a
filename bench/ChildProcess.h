#pragma once

#include "BenchClock.h"

#include <sys/types.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// A program the bench starts: its own environment with a few variables
// changed, and optionally one of its output streams read back line by line.
// The destructor kills and reaps it if it still runs.
class ChildProcess {
public:
    enum class Capture { None, Stdout, Stderr };

    struct Launch {
        std::vector<std::string> arguments;                             // the first is the program, looked up in PATH
        std::map<std::string, std::optional<std::string>> environment;  // nothing: remove the variable
        Capture capture = Capture::None;
    };

    // Nothing when the program cannot be started; `error` says why.
    static std::unique_ptr<ChildProcess> start(const Launch& launch, std::string* error);
    ~ChildProcess();

    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    pid_t pid() const { return pid_; }
    // The time just before the program was started.
    BenchClock::time_point startedAt() const { return startedAt_; }

    // The next line of the captured stream, without its end; nothing at the
    // end of the stream or when `deadline` passes first.
    std::optional<std::string> readLine(BenchClock::time_point deadline);

    void signal(int signalNumber);
    // The exit status, or nothing if it is still running at `deadline`.
    std::optional<int> waitUntil(BenchClock::time_point deadline);

private:
    ChildProcess(pid_t pid, int outputFd, BenchClock::time_point startedAt);

    pid_t pid_;
    int outputFd_;
    BenchClock::time_point startedAt_;
    std::string pending_;
    bool ended_ = false;
    bool reaped_ = false;
};
