/*
 * Starts a program with chosen descriptors, environment and directory, hands one of its output
 * streams back line by line, and ends and reaps it. start() prepares everything in the parent,
 * then launches by fork or by posix_spawn; both take the same list of descriptor moves and report
 * failure as an errno value. From then on the object owns the pid and the read end of the pipe.
 * signal(), waitUntil(), end() and the destructor share reaped_, which keeps a signal from
 * reaching a pid that the kernel may have given to another process.
 */
#include "ChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

extern char** environ;

namespace {

constexpr size_t kReadChunk = 4096;
// Above the standard streams and the one passed on, so that no copy lands on a descriptor it fills.
constexpr int kFirstSpareFd = 10;

// Copies this process's environment without the names in `changes`, then appends those that carry
// a value. With A=1 and B=2 inherited and changes of A to 5 and B to nothing, only A=5 is left.
std::vector<std::string> environmentWith(const std::map<std::string, std::optional<std::string>>& changes)
{
    std::vector<std::string> result;
    for (char** variable = environ; *variable; ++variable) {
        const std::string entry(*variable);
        if (!changes.contains(entry.substr(0, entry.find('='))))
            result.push_back(entry);
    }
    for (const auto& [name, value] : changes) {
        if (value)
            result.push_back(name + "=" + *value);
    }
    return result;
}

// The pointers reach into `strings`, which must stay alive and unchanged until the launch is over;
// exec finds the end of the list by the null.
std::vector<char*> pointersTo(std::vector<std::string>& strings)
{
    std::vector<char*> pointers;
    for (std::string& text : strings)
        pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

// The descriptors a child starts with: each `from` becomes `to`.
using FdMoves = std::vector<std::pair<int, int>>;

// Forked, so that the child can ask to end with this thread; an exec that fails sends its errno back.
pid_t forkEndingWithLauncher(char* const* argv, char* const* envp, const FdMoves& moves, const std::string& directory,
                             int* failure)
{
    // Close-on-exec makes success visible: an exec that works closes the child's write end, so the
    // parent reads end of file, while a failure arrives as a whole int.
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) {
        *failure = errno;
        return -1;
    }
    // Taken before the fork for the child to compare with getppid(): a launcher that died before
    // prctl() took effect would cause no signal.
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        int error = ECHILD;  // the launcher has gone already
        if (getppid() == parent) {
            for (const auto& [from, to] : moves)
                dup2(from, to);
            if (directory.empty() || chdir(directory.c_str()) == 0)
                execvpe(argv[0], argv, envp);
            error = errno;
        }
        [[maybe_unused]] const ssize_t written = write(report[1], &error, sizeof error);
        // _exit() skips the exit handlers and stdio buffers inherited from the parent, which must
        // not run or be flushed a second time here.
        _exit(127);
    }
    // The parent's copy of the write end has to go first, or the read below would never see end of
    // file.
    close(report[1]);
    if (pid < 0) {
        *failure = errno;
        close(report[0]);
        return -1;
    }
    int error = 0;
    ssize_t got;
    do
        got = read(report[0], &error, sizeof error);
    while (got < 0 && errno == EINTR);
    close(report[0]);
    if (got == sizeof error) {
        // No ChildProcess will own this pid, so the failed child is reaped here.
        waitpid(pid, nullptr, 0);
        *failure = error;
        return -1;
    }
    return pid;
}

pid_t spawn(char* const* argv, char* const* envp, const FdMoves& moves, const std::string& directory, int* failure)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    for (const auto& [from, to] : moves)
        posix_spawn_file_actions_adddup2(&actions, from, to);
    if (!directory.empty())
        posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());
    // posix_spawnp() returns the error number itself, so it is stored directly, and zero means
    // started.
    pid_t pid = -1;
    *failure = posix_spawnp(&pid, argv[0], &actions, nullptr, argv, envp);
    posix_spawn_file_actions_destroy(&actions);
    return *failure ? -1 : pid;
}

}  // namespace

std::unique_ptr<ChildProcess> ChildProcess::start(const Launch& launch, std::string* why)
{
    const std::string& program = launch.arguments.front();
    int pipeFds[2] = {-1, -1};
    if (launch.capture != Capture::None && pipe2(pipeFds, O_CLOEXEC) != 0) {
        *why = program + ": no pipe: " + std::strerror(errno);
        return nullptr;
    }
    // What is not read goes nowhere (or to the log), so a chatty child never blocks on a full pipe.
    const int input = open("/dev/null", O_RDONLY | O_CLOEXEC);
    const int output = launch.log.empty() ? open("/dev/null", O_WRONLY | O_CLOEXEC)
                                          : open(launch.log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    // The moves fill 0 to 3 in turn: a passed descriptor numbered 1, if not copied upwards, would
    // be replaced by `output` before its own move came.
    const int passed = launch.passedFd >= 0 ? fcntl(launch.passedFd, F_DUPFD_CLOEXEC, kFirstSpareFd) : -1;
    // Order matters, as a later move replaces an earlier one on the same target: with
    // Capture::Stderr, 2 first gets `output` and then the pipe, while 1 stays on `output`.
    FdMoves moves{{input, STDIN_FILENO}, {output, STDOUT_FILENO}, {output, STDERR_FILENO}};
    if (launch.capture != Capture::None)
        moves.emplace_back(pipeFds[1], launch.capture == Capture::Stdout ? STDOUT_FILENO : STDERR_FILENO);
    if (passed >= 0)
        moves.emplace_back(passed, 3);

    std::vector<std::string> arguments = launch.arguments;
    std::vector<std::string> environment = environmentWith(launch.environment);
    const std::vector<char*> argv = pointersTo(arguments);
    const std::vector<char*> envp = pointersTo(environment);
    int failure = 0;
    const Clock::time_point startedAt = Clock::now();
    const pid_t pid = launch.ending == Ending::WithLauncher
                          ? forkEndingWithLauncher(argv.data(), envp.data(), moves, launch.directory, &failure)
                          : spawn(argv.data(), envp.data(), moves, launch.directory, &failure);
    // If the parent kept the write end of the pipe, readLine() would not see the stream end when
    // the child does.
    for (const int fd : {input, output, passed, pipeFds[1]}) {
        if (fd >= 0)
            close(fd);
    }
    if (pid < 0) {
        if (pipeFds[0] >= 0)
            close(pipeFds[0]);
        *why = program + ": " + std::strerror(failure);
        return nullptr;
    }
    return std::unique_ptr<ChildProcess>(new ChildProcess(pid, pipeFds[0], startedAt));
}

ChildProcess::ChildProcess(pid_t pid, int outputFd, Clock::time_point startedAt)
    : pid_(pid), outputFd_(outputFd), startedAt_(startedAt)
{}

ChildProcess::~ChildProcess()
{
    if (!reaped_) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    if (outputFd_ >= 0)
        close(outputFd_);
}

// Serves lines already in pending_ before it looks at the deadline or the pipe, so one read can
// feed several calls: "ab\ncd" gives "ab" and leaves "cd". At the end of the stream a last piece
// without a newline is returned once as a line.
std::optional<std::string> ChildProcess::readLine(Clock::time_point deadline)
{
    for (;;) {
        if (const size_t end = pending_.find('\n'); end != std::string::npos) {
            std::string line = pending_.substr(0, end);
            pending_.erase(0, end + 1);
            return line;
        }
        if (ended_ || outputFd_ < 0)
            return std::nullopt;
        // Rounded up, so that 0.4 ms left becomes a wait of 1 ms instead of counting as expired.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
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
        // Zero means that no write end is open any more; a read error is treated alike, and ended_
        // stops later calls from reading again.
        if (got <= 0) {
            ended_ = true;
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
    if (!reaped_)
        kill(pid_, signalNumber);
}

// Looks at least once even if `deadline` has passed, so waitUntil(Clock::now()) is a check that
// does not block. ECHILD means the child was already collected elsewhere or earlier; the status
// returned is then 0.
std::optional<int> ChildProcess::waitUntil(Clock::time_point deadline)
{
    // The child's process descriptor becomes readable when it ends: waited for with the bound, not
    // looked at again and again. (Kernels before 5.3 have none: there it is looked at once.)
    const int processFd = int(syscall(SYS_pidfd_open, pid_, 0));
    for (;;) {
        int status = 0;
        const pid_t done = waitpid(pid_, &status, WNOHANG);
        if (done == pid_ || (done < 0 && errno == ECHILD)) {
            reaped_ = true;
            if (processFd >= 0)
                close(processFd);
            return status;
        }
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0 || processFd < 0) {
            if (processFd >= 0)
                close(processFd);
            return std::nullopt;
        }
        // The result is not needed: ready, timed out or interrupted, the loop asks waitpid() and
        // the clock again.
        pollfd ended{processFd, POLLIN, 0};
        poll(&ended, 1, int(left.count()));
    }
}

// Can take up to twice `timeout`, once after each of the two ending signals, and does nothing for
// a child already reaped.
void ChildProcess::end(Clock::duration timeout)
{
    signal(SIGCONT);
    signal(SIGTERM);
    if (!reaped_ && !waitUntil(Clock::now() + timeout)) {
        signal(SIGKILL);
        waitUntil(Clock::now() + timeout);
    }
}
