/*
 * Starts a program with posix_spawnp, reads one of its output streams through a pipe and collects
 * its exit. start prepares the pipe, the redirections and the environment, and the object then
 * owns the process id and the read end. readLine gathers chunks in pending_ and cuts lines from
 * it, while waitUntil polls for the exit. Once it has reaped the child, reaped_ stops signal and
 * the destructor from using the process id again.
 */
#include "ChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

extern char** environ;

namespace {

constexpr std::chrono::milliseconds kReapPollInterval{2};
constexpr size_t kReadChunk = 4096;

std::vector<std::string> environmentWith(const std::map<std::string, std::optional<std::string>>& changes)
{
    std::vector<std::string> result;
    for (char** variable = environ; *variable; ++variable) {
        const std::string entry(*variable);
        const std::string name = entry.substr(0, entry.find('='));
        // A changed variable is left out here and added below with its new value, so it appears
        // once; one without a value disappears.
        if (!changes.count(name))
            result.push_back(entry);
    }
    for (const auto& [name, value] : changes) {
        if (value)
            result.push_back(name + "=" + *value);
    }
    return result;
}

// The pointers lead into the strings themselves, so the vector must stay alive and unchanged until
// the spawn call returns. The closing null marks the end of the list, as argv and envp require.
std::vector<char*> pointersTo(std::vector<std::string>& strings)
{
    std::vector<char*> pointers;
    for (std::string& text : strings)
        pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

}  // namespace

std::unique_ptr<ChildProcess> ChildProcess::start(const Launch& launch, std::string* error)
{
    int pipeFds[2] = {-1, -1};
    // Close-on-exec keeps both pipe ends out of started programs; the copy made by dup2 lacks the
    // flag, so the child keeps just its redirected stream.
    if (launch.capture != Capture::None && pipe2(pipeFds, O_CLOEXEC) != 0) {
        *error = std::string("pipe: ") + std::strerror(errno);
        return nullptr;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // What the bench does not read goes nowhere, so a chatty child never blocks on a full pipe.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    // File actions run in the order they were added, so this replaces the /dev/null opened above,
    // and the other stream stays there.
    if (launch.capture == Capture::Stdout)
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    if (launch.capture == Capture::Stderr)
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDERR_FILENO);

    std::vector<std::string> arguments = launch.arguments;
    std::vector<std::string> environment = environmentWith(launch.environment);
    const std::vector<char*> argv = pointersTo(arguments);
    const std::vector<char*> envp = pointersTo(environment);

    pid_t pid = 0;
    const BenchClock::time_point startedAt = BenchClock::now();
    const int failed = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // The parent must give up its write end, or reading would never see the end of the stream
    // after the child exits.
    if (pipeFds[1] >= 0)
        close(pipeFds[1]);
    if (failed) {
        if (pipeFds[0] >= 0)
            close(pipeFds[0]);
        *error = launch.arguments.front() + ": " + std::strerror(failed);
        return nullptr;
    }
    return std::unique_ptr<ChildProcess>(new ChildProcess(pid, pipeFds[0], startedAt));
}

ChildProcess::ChildProcess(pid_t pid, int outputFd, BenchClock::time_point startedAt)
    : pid_(pid), outputFd_(outputFd), startedAt_(startedAt)
{}

ChildProcess::~ChildProcess()
{
    if (!reaped_) {
        // SIGKILL cannot be caught or ignored, so the blocking wait that follows isn't left to the
        // child's goodwill.
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    if (outputFd_ >= 0)
        close(outputFd_);
}

std::optional<std::string> ChildProcess::readLine(BenchClock::time_point deadline)
{
    for (;;) {
        // Lines already buffered are returned before the deadline is looked at, even if it has
        // passed.
        if (const size_t end = pending_.find('\n'); end != std::string::npos) {
            std::string line = pending_.substr(0, end);
            pending_.erase(0, end + 1);
            return line;
        }
        if (ended_ || outputFd_ < 0)
            return std::nullopt;
        // Rounded up, so that a remaining 0.4 ms still polls for 1 ms instead of counting as
        // expired.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - BenchClock::now());
        if (left.count() <= 0)
            return std::nullopt;
        pollfd wanted{outputFd_, POLLIN, 0};
        const int ready = poll(&wanted, 1, int(left.count()));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return std::nullopt;
        char chunk[kReadChunk];
        const ssize_t got = read(outputFd_, chunk, sizeof chunk);
        if (got <= 0) {
            ended_ = true;
            // Text after the last newline is returned as a final line; the next call finds ended_
            // set and returns nothing.
            if (!pending_.empty()) {
                std::string line;
                line.swap(pending_);
                return line;
            }
            return std::nullopt;
        }
        pending_.append(chunk, size_t(got));
    }
}

void ChildProcess::signal(int signalNumber)
{
    // After reaping, the system may give the same process id to another program.
    if (!reaped_)
        kill(pid_, signalNumber);
}

std::optional<int> ChildProcess::waitUntil(BenchClock::time_point deadline)
{
    for (;;) {
        int status = 0;
        const pid_t done = waitpid(pid_, &status, WNOHANG);
        if (done == pid_) {
            reaped_ = true;
            return status;
        }
        // The deadline is tested after waitpid, so even one already past allows a single check for
        // an exited child.
        if (done < 0 || BenchClock::now() >= deadline)
            return std::nullopt;
        std::this_thread::sleep_for(kReapPollInterval);
    }
}
