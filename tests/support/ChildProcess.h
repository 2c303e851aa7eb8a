#pragma once

#include <sys/types.h>

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// A program the tests and the bench start: their own environment with a few variables changed, one
// of its output streams read back line by line (the rest to a log, or nowhere), and ended by its
// process id. The destructor kills and reaps it if it still runs.
class ChildProcess {
public:
    using Clock = std::chrono::steady_clock;
    enum class Capture { None, Stdout, Stderr };
    // A server of the tests' own ends with the thread that started it, even if that one is killed;
    // a program the bench times is started as a desktop starts one, at once.
    enum class Ending { ByOwner, WithLauncher };
    // Variables set in the program's environment, or removed from it (nothing).
    using Environment = std::map<std::string, std::optional<std::string>>;

    struct Launch {
        std::vector<std::string> arguments;                             // the first is the program, looked up in PATH
        Environment environment;
        Capture capture = Capture::None;
        std::string log;        // what is not captured, when set; else it goes nowhere
        std::string directory;  // where it runs, when set
        int passedFd = -1;      // given to it as descriptor 3, when set
        Ending ending = Ending::ByOwner;
    };

    // Nothing when the program cannot be started; `why` says why ("pulseaudio: No such file or directory").
    static std::unique_ptr<ChildProcess> start(const Launch& launch, std::string* why);
    ~ChildProcess();

    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    pid_t pid() const { return pid_; }
    // Whether it has been seen to end.
    bool reaped() const { return reaped_; }
    // The time just before the program was started.
    Clock::time_point startedAt() const { return startedAt_; }

    // The next line of the captured stream, without its end; nothing at the end of the stream or when
    // `deadline` passes first.
    std::optional<std::string> readLine(Clock::time_point deadline);

    void signal(int signalNumber);
    // The exit status (as waitpid gives it), or nothing if it is still running at `deadline`.
    std::optional<int> waitUntil(Clock::time_point deadline);
    // Asks it to end (SIGTERM, woken first in case it is stopped), so that it cleans up after itself,
    // and kills it if it has not ended within `timeout`.
    void end(Clock::duration timeout);

private:
    ChildProcess(pid_t pid, int outputFd, Clock::time_point startedAt);

    pid_t pid_;
    int outputFd_;
    Clock::time_point startedAt_;
    std::string pending_;
    bool ended_ = false;
    bool reaped_ = false;
};
