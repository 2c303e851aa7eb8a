/*
 * Runs a pulseaudio process out of a temporary directory that holds its script, socket, runtime
 * directory and home. start makes the directory and spawn launches the process, then polls the
 * socket until it accepts. restart goes through kill and spawn again in the same directory, so the
 * address given to clients stays valid. server_ is null while no process is held, and the methods
 * that signal it test for that.
 */
#include "PulseDaemon.h"

#include "Timeouts.h"
#include "UnixSocket.h"

#include <signal.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

namespace {

using namespace std::chrono_literals;

// The sink is loaded before the socket is opened, so a server that accepts clients already has its
// sink. Anonymous access spares clients the cookie.
void writeStartupScript(const std::string& path, const std::string& socketPath)
{
    std::ofstream script(path);
    script << "load-module module-null-sink sink_name=" << PulseDaemon::kSinkName << "\n"
           << "load-module module-native-protocol-unix auth-anonymous=1 socket=" << socketPath << "\n";
}

}  // namespace

std::unique_ptr<PulseDaemon> PulseDaemon::start(std::string* why)
{
    char pattern[] = "/tmp/vindrel-pulse-XXXXXX";
    if (!::mkdtemp(pattern)) {
        *why = std::string("no private directory for the sound server: ") + std::strerror(errno);
        return nullptr;
    }
    // From here on the object owns the directory: an early return destroys it, and its destructor
    // removes the directory.
    std::unique_ptr<PulseDaemon> daemon(new PulseDaemon(pattern));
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
    ChildProcess::Launch launch;
    // -n leaves out the default script, so only the one given with -F is run. Without daemonizing,
    // the launched process is the server itself and its id can be signalled; the idle time of -1
    // keeps it running without clients.
    launch.arguments = {"pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no",
                        "--disallow-module-loading", "-F", directory_ + "/server.pa"};
    launch.environment = {{"XDG_RUNTIME_DIR", runtime},
                          {"PULSE_RUNTIME_PATH", runtime},
                          {"HOME", directory_ + "/home"},
                          {"PULSE_SERVER", std::nullopt},
                          {"DBUS_SESSION_BUS_ADDRESS", std::nullopt}};
    launch.ending = ChildProcess::Ending::WithLauncher;
    std::string error;
    server_ = ChildProcess::start(launch, &error);
    if (!server_) {
        *why = "no sound server: the program pulseaudio cannot be run";
        return false;
    }
    const auto deadline = ChildProcess::Clock::now() + timeouts::kServerReady;
    while (!acceptsConnections(socketPath_)) {
        // Asked on every round, so a server that ends at start-up is reported at once and not
        // after the whole 30 s.
        if (server_->waitUntil(ChildProcess::Clock::now())) {
            server_.reset();
            *why = "the sound server pulseaudio ended at start-up";
            return false;
        }
        // server_ is kept here, so the destructor or a later kill still ends the slow process.
        if (ChildProcess::Clock::now() >= deadline) {
            *why = "the sound server pulseaudio did not accept clients within " +
                   std::to_string(timeouts::kServerReady.count()) + " s";
            return false;
        }
        std::this_thread::sleep_for(20ms);
    }
    return true;
}

void PulseDaemon::freeze()
{
    if (server_)
        server_->signal(SIGSTOP);
}

void PulseDaemon::thaw()
{
    if (server_)
        server_->signal(SIGCONT);
}

// SIGKILL also ends a stopped process, so kill and restart work on a frozen server without a thaw.
void PulseDaemon::kill()
{
    if (!server_)
        return;
    server_->signal(SIGKILL);
    server_->waitUntil(ChildProcess::Clock::now() + timeouts::kChildEnd);
    server_.reset();
    // A killed server leaves its socket behind; the next one binds the same path.
    std::error_code ignored;
    std::filesystem::remove(socketPath_, ignored);
}

bool PulseDaemon::restart(std::string* why)
{
    kill();
    return spawn(why);
}

// socketPath_ is built from the member, as the parameter has been moved from by then; this relies
// on directory_ being declared first.
PulseDaemon::PulseDaemon(std::string directory) : directory_(std::move(directory)), socketPath_(directory_ + "/native")
{}

PulseDaemon::~PulseDaemon()
{
    if (server_)
        server_->end(timeouts::kChildEnd);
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
