/*
 * Runs pulseaudio as a child process out of a temporary directory and controls it by process id.
 * start() makes the directory and the startup script, then spawn() forks the server and probes its
 * socket until a connection succeeds. The directory and socket path stay the same for the object's
 * life, so restart() runs the same script and clients keep their address. pid_ is 0 while there is
 * no child to end, which kill() and the destructor check.
 */
#include "PulseDaemon.h"

#include "ChildEnd.h"
#include "UnixSocket.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// The timeout message in spawn() spells out these 15 s, so change both together.
constexpr auto kReadyTimeout = 15s;
constexpr auto kExitTimeout = 5s;

// The sink is loaded before the socket is opened, so a client that gets through finds the sink
// already there.
void writeStartupScript(const std::string& path, const std::string& socketPath)
{
    std::ofstream script(path);
    script << "load-module module-null-sink sink_name=" << PulseDaemon::kSinkName << "\n"
           << "load-module module-native-protocol-unix auth-anonymous=1 socket=" << socketPath << "\n";
}

}  // namespace

std::unique_ptr<PulseDaemon> PulseDaemon::start(std::string* why)
{
    // mkdtemp writes the chosen name over the X's, so this has to be a writable array.
    char pattern[] = "/tmp/vindrel-pulse-XXXXXX";
    if (!::mkdtemp(pattern)) {
        *why = std::string("no private directory for the sound server: ") + std::strerror(errno);
        return nullptr;
    }
    // Owned from here on: when spawn() fails, the destructor ends a child still running and
    // removes the directory.
    std::unique_ptr<PulseDaemon> daemon(new PulseDaemon(0, pattern));
    std::filesystem::create_directories(daemon->directory_ + "/runtime");
    std::filesystem::create_directories(daemon->directory_ + "/home");
    writeStartupScript(daemon->directory_ + "/server.pa", daemon->socketPath_);
    if (!daemon->spawn(why))
        return nullptr;
    return daemon;
}

bool PulseDaemon::spawn(std::string* why)
{
    const std::string runtime = directory_ + "/runtime";
    const std::string script = directory_ + "/server.pa";
    const std::string home = directory_ + "/home";
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid < 0) {
        *why = std::string("cannot start the sound server: ") + std::strerror(errno);
        return false;
    }
    if (pid == 0) {
        // Ended with whoever started it, even if that one is killed.
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        // A parent that died before prctl took effect sends no signal any more; a changed parent
        // id shows that case.
        if (::getppid() != parent)
            ::_exit(127);
        const int quiet = ::open("/dev/null", O_WRONLY);
        if (quiet >= 0) {
            ::dup2(quiet, STDOUT_FILENO);
            ::dup2(quiet, STDERR_FILENO);
        }
        ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        ::setenv("PULSE_RUNTIME_PATH", runtime.c_str(), 1);
        ::setenv("HOME", home.c_str(), 1);
        ::unsetenv("PULSE_SERVER");
        ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
        ::execlp("pulseaudio", "pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no",
                 "--disallow-module-loading", "-F", script.c_str(), nullptr);
        ::_exit(127);
    }
    // Set before the wait, so that after a timeout the destructor still finds the child to end.
    pid_ = pid;
    const auto deadline = std::chrono::steady_clock::now() + kReadyTimeout;
    while (!acceptsConnections(socketPath_)) {
        int status = 0;
        // WNOHANG returns 0 while the child runs. A match means it has been reaped, so pid_ is
        // cleared before its id can go to another process. The child exits with 127 when execlp
        // fails.
        if (::waitpid(pid, &status, WNOHANG) == pid) {
            pid_ = 0;
            *why = WIFEXITED(status) && WEXITSTATUS(status) == 127
                       ? "no sound server: the program pulseaudio cannot be run"
                       : "the sound server pulseaudio ended at start-up";
            return false;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            *why = "the sound server pulseaudio did not accept clients within 15 s";
            return false;
        }
        std::this_thread::sleep_for(20ms);
    }
    return true;
}

void PulseDaemon::freeze()
{
    ::kill(pid_, SIGSTOP);
}

void PulseDaemon::thaw()
{
    ::kill(pid_, SIGCONT);
}

void PulseDaemon::kill()
{
    // Makes a second call harmless and lets restart() follow a kill().
    if (pid_ <= 0)
        return;
    ::kill(pid_, SIGKILL);
    reapedWithin(pid_, kExitTimeout);
    pid_ = 0;
    // A killed server leaves its socket behind; the next one binds the same path.
    std::error_code ignored;
    std::filesystem::remove(socketPath_, ignored);
}

bool PulseDaemon::restart(std::string* why)
{
    kill();
    return spawn(why);
}

// socketPath_ is built from the member directory_, which is declared earlier and so already set;
// the parameter has been moved from by then.
PulseDaemon::PulseDaemon(pid_t pid, std::string directory)
    : pid_(pid), directory_(std::move(directory)), socketPath_(directory_ + "/native")
{}

PulseDaemon::~PulseDaemon()
{
    // The server is ended before its directory is removed from under it.
    if (pid_ > 0)
        endChild(pid_, kExitTimeout);
    std::error_code ignored;
    std::filesystem::remove_all(directory_, ignored);
}

std::map<std::string, std::string> PulseDaemon::clientEnvironment() const
{
    return {{"PULSE_SERVER", serverAddress()}, {"PULSE_SINK", kSinkName}};
}

void PulseDaemon::useInThisProcess() const
{
    for (const auto& [name, value] : clientEnvironment())
        ::setenv(name.c_str(), value.c_str(), 1);
}
