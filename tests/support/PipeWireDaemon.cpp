/*
 * Runs a private PipeWire server in a temporary directory, with its own bus, session manager and
 * pulse front end, and a null sink to play to. start() writes the configuration, launches the
 * programs in the order they depend on each other, then loads the sink through PulseControl and
 * waits until it is the default. startBus() must come first, because the address it stores in
 * busAddress_ enters the environment of the programs spawned later. children_ keeps the processes
 * in start order: allRunning() looks there for early deaths, and the destructor walks it
 * backwards.
 */
#include "PipeWireDaemon.h"

#include "Timeouts.h"
#include "UnixSocket.h"

#include <pulse/context.h>
#include <pulse/introspect.h>
#include <pulse/mainloop.h>

#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <thread>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Four processes, a bus and a sink: on a machine busy with other test runs this takes seconds.
constexpr auto kReadyTimeout = timeouts::kServerReady;

// No activation of bus services: nothing but our three programs use this bus.
constexpr const char* kBusConfiguration = "<busconfig>\n"
                                          "  <type>session</type>\n"
                                          "  <listen>unix:path=%SOCKET%</listen>\n"
                                          "  <policy context=\"default\">\n"
                                          "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
                                          "    <allow eavesdrop=\"true\"/>\n"
                                          "    <allow own=\"*\"/>\n"
                                          "  </policy>\n"
                                          "</busconfig>\n";

void writeFile(const std::filesystem::path& path, const std::string& text)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << text;
}

// A blocking client of the pulse protocol, for the set-up: each call runs the loop until its answer
// comes or the deadline passes.
class PulseControl {
public:
    PulseControl() : loop_(pa_mainloop_new()) {}
    // The context works through the loop's API, so it is disconnected and released before the loop
    // is freed.
    ~PulseControl()
    {
        if (context_) {
            pa_context_disconnect(context_);
            pa_context_unref(context_);
        }
        pa_mainloop_free(loop_);
    }
    PulseControl(const PulseControl&) = delete;
    PulseControl& operator=(const PulseControl&) = delete;

    // PA_CONTEXT_NOAUTOSPAWN keeps the library from starting a server of its own when this one
    // does not answer.
    bool connect(const std::string& server, Clock::time_point deadline)
    {
        context_ = pa_context_new(pa_mainloop_get_api(loop_), "vindrel tests set-up");
        if (!context_ || pa_context_connect(context_, server.c_str(), PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
            return false;
        runUntil(
            [this] {
                return !PA_CONTEXT_IS_GOOD(pa_context_get_state(context_)) ||
                       pa_context_get_state(context_) == PA_CONTEXT_READY;
            },
            deadline);
        // The loop also stops on a failed context or at the deadline, so the state is asked once
        // more.
        return pa_context_get_state(context_) == PA_CONTEXT_READY;
    }

    // The callback runs only while finish() drives the loop on this thread, so `answer` needs no
    // lock. A refused load calls back too, with PA_INVALID_INDEX, so `done` alone does not mean
    // success.
    std::optional<uint32_t> loadModule(const char* name, const std::string& arguments, Clock::time_point deadline)
    {
        struct Answer {
            bool done = false;
            uint32_t index = PA_INVALID_INDEX;
        } answer;
        auto* operation = pa_context_load_module(
            context_, name, arguments.c_str(),
            [](pa_context*, uint32_t index, void* user) {
                auto* a = static_cast<Answer*>(user);
                a->index = index;
                a->done = true;
            },
            &answer);
        if (!finish(operation, answer.done, deadline) || answer.index == PA_INVALID_INDEX)
            return std::nullopt;
        return answer.index;
    }

    // Nothing means that no answer came in time; an empty string means that the server answered
    // without naming a default sink.
    std::optional<std::string> defaultSink(Clock::time_point deadline)
    {
        struct Answer {
            bool done = false;
            std::string sink;
        } answer;
        auto* operation = pa_context_get_server_info(
            context_,
            [](pa_context*, const pa_server_info* info, void* user) {
                // The name is copied because `info` is valid only during the callback.
                auto* a = static_cast<Answer*>(user);
                if (info && info->default_sink_name)
                    a->sink = info->default_sink_name;
                a->done = true;
            },
            &answer);
        if (!finish(operation, answer.done, deadline))
            return std::nullopt;
        return answer.sink;
    }

private:
    // `done` is a reference to the flag the callback sets while the loop runs; a copy would never
    // change. A null operation, which is how the library reports a request it could not send,
    // counts as failure.
    bool finish(pa_operation* operation, const bool& done, Clock::time_point deadline)
    {
        if (!operation)
            return false;
        runUntil([&done] { return done; }, deadline);
        pa_operation_unref(operation);
        return done;
    }

    // Tests the condition before the clock, so one already met returns at once even past the
    // deadline. It does not tell why it stopped (condition, deadline or loop error), so callers
    // check their own state afterwards.
    void runUntil(const std::function<bool()>& condition, Clock::time_point deadline)
    {
        while (!condition() && Clock::now() < deadline) {
            // Wakes at least every 50 ms to look at the deadline.
            if (pa_mainloop_prepare(loop_, 50'000) < 0 || pa_mainloop_poll(loop_) < 0 ||
                pa_mainloop_dispatch(loop_) < 0)
                return;
        }
    }

    pa_mainloop* loop_;
    pa_context* context_ = nullptr;
};

}  // namespace

// The socket path is built from the member, as the parameter has been moved from; directory_ must
// therefore be declared before pulseSocket_. The path is where pipewire-pulse listens below
// XDG_RUNTIME_DIR.
PipeWireDaemon::PipeWireDaemon(std::string directory)
    : directory_(std::move(directory)), pulseSocket_(directory_ + "/runtime/pulse/native")
{}

// Each failure returns null with `why` filled in, and the daemon's destructor then ends whatever
// was started and removes the directory.
std::unique_ptr<PipeWireDaemon> PipeWireDaemon::start(std::string* why)
{
    char pattern[] = "/tmp/vindrel-pipewire-XXXXXX";
    // mkdtemp() replaces the X's in place, so the array must be writable and holds the real name
    // afterwards.
    if (!::mkdtemp(pattern)) {
        *why = std::string("no private directory for the sound server: ") + std::strerror(errno);
        return nullptr;
    }
    std::unique_ptr<PipeWireDaemon> daemon(new PipeWireDaemon(pattern));
    daemon->writeConfiguration();
    // One deadline for all the waits below, not one each: if pipewire takes 4 s to accept clients,
    // the later steps have 4 s less. The wait for the bus address has a limit of its own.
    const auto deadline = Clock::now() + kReadyTimeout;
    // Checks between looks that the children still run, so a program that ends early is reported
    // by name at once instead of as a timeout.
    auto waitFor = [&](const std::function<bool()>& ready, const std::string& what) {
        while (!ready()) {
            if (!daemon->allRunning(why))
                return false;
            if (Clock::now() >= deadline) {
                *why = "PipeWire: " + what + " within " + std::to_string(kReadyTimeout.count()) + " s";
                return false;
            }
            std::this_thread::sleep_for(20ms);
        }
        return true;
    };
    // wireplumber and pipewire-pulse are clients of pipewire, so they are spawned only once its
    // socket accepts connections. The chain stops at the first step that fails, which has then set
    // `why`.
    const std::string runtime = daemon->directory_ + "/runtime";
    if (!daemon->startBus(why) || !daemon->spawn({"pipewire"}, why) ||
        !waitFor([&] { return acceptsConnections(runtime + "/pipewire-0"); }, "pipewire did not accept clients") ||
        !daemon->spawn({"wireplumber"}, why) || !daemon->spawn({"pipewire-pulse"}, why) ||
        !waitFor([&] { return acceptsConnections(daemon->pulseSocket_); }, "pipewire-pulse did not accept clients"))
        return nullptr;

    // Declared after `daemon`, so on a failed return it disconnects before the daemon's destructor
    // ends the servers.
    PulseControl control;
    if (!control.connect(daemon->serverAddress(), deadline)) {
        *why = "PipeWire: cannot connect to pipewire-pulse";
        return nullptr;
    }
    if (!control.loadModule("module-null-sink", std::string("sink_name=") + kSinkName, deadline)) {
        *why = "PipeWire: pipewire-pulse did not load a null sink";
        return nullptr;
    }
    // Wireplumber chooses the default sink: once it has chosen ours, it links new streams to it.
    if (!waitFor([&] { return control.defaultSink(deadline) == std::string(kSinkName); },
                 "wireplumber did not take up the null sink"))
        return nullptr;
    return daemon;
}

void PipeWireDaemon::writeConfiguration() const
{
    std::filesystem::create_directories(directory_ + "/runtime");
    // A runtime directory must be open to its owner alone (mode 0700).
    std::filesystem::permissions(directory_ + "/runtime", std::filesystem::perms::owner_all);
    std::filesystem::create_directories(directory_ + "/home");
    std::string bus = kBusConfiguration;
    // The placeholder is 8 characters long, so exactly it gives way to the socket path.
    bus.replace(bus.find("%SOCKET%"), 8, directory_ + "/runtime/bus");
    writeFile(directory_ + "/bus.conf", bus);
    // Only the null sink: never a sound card, camera or Bluetooth device of the user's.
    writeFile(directory_ + "/config/wireplumber/main.lua.d/51-vindrel-no-devices.lua",
              "alsa_monitor.enabled = false\n"
              "v4l2_monitor.enabled = false\n"
              "libcamera_monitor.enabled = false\n");
    writeFile(directory_ + "/config/wireplumber/bluetooth.lua.d/51-vindrel-no-devices.lua",
              "bluez_monitor.enabled = false\n");
}

// Moves the home, configuration, state, cache and runtime directories below directory_, so the
// servers neither read the user's own settings there nor meet the sockets of a running desktop.
// The bus address is left out until startBus() has stored one.
ChildProcess::Environment PipeWireDaemon::serverEnvironment() const
{
    ChildProcess::Environment environment{
        {"XDG_RUNTIME_DIR", directory_ + "/runtime"}, {"HOME", directory_ + "/home"},
        {"XDG_CONFIG_HOME", directory_ + "/config"},  {"XDG_STATE_HOME", directory_ + "/state"},
        {"XDG_CACHE_HOME", directory_ + "/cache"},
    };
    if (!busAddress_.empty())
        environment["DBUS_SESSION_BUS_ADDRESS"] = busAddress_;
    return environment;
}

bool PipeWireDaemon::startBus(std::string* why)
{
    ChildProcess::Launch launch;
    // The bus prints its address once it listens.
    launch.arguments = {"dbus-daemon", "--config-file=" + directory_ + "/bus.conf", "--nofork", "--nopidfile",
                        "--nosyslog", "--print-address=1"};
    launch.environment = serverEnvironment();
    // Drops an address inherited from the user's session, which is not the bus being started here.
    launch.environment["DBUS_SESSION_BUS_ADDRESS"] = std::nullopt;
    launch.capture = ChildProcess::Capture::Stdout;
    launch.log = directory_ + "/dbus-daemon.log";
    launch.ending = ChildProcess::Ending::WithLauncher;
    auto bus = ChildProcess::start(launch, why);
    if (!bus) {
        *why = "no PipeWire: the program dbus-daemon cannot be run";
        return false;
    }
    const auto line = bus->readLine(Clock::now() + kReadyTimeout);
    // Stored before the line is checked, so that allRunning() can notice a bus that ended and the
    // destructor ends one that still runs. allRunning() then sets `why` itself; the message below
    // is for a bus that runs but printed no line in time.
    children_.push_back({"dbus-daemon", std::move(bus)});
    if (!line) {
        if (allRunning(why))
            *why = "PipeWire: the session bus did not start";
        return false;
    }
    busAddress_ = *line;
    return true;
}

// True means only that the program was launched; one that ends right afterwards shows up in
// allRunning().
bool PipeWireDaemon::spawn(const std::vector<std::string>& arguments, std::string* why, const std::string& directory)
{
    const std::string& program = arguments.front();
    ChildProcess::Launch launch;
    launch.arguments = arguments;
    launch.environment = serverEnvironment();
    // Inherited values of these could lead the programs to another sound server, another
    // configuration or the user's display.
    for (const char* variable : {"PULSE_SERVER", "PULSE_SINK", "PULSE_RUNTIME_PATH", "PIPEWIRE_REMOTE",
                                 "PIPEWIRE_RUNTIME_DIR", "PIPEWIRE_CONFIG_DIR", "PIPEWIRE_DEBUG", "DISPLAY",
                                 "WAYLAND_DISPLAY"})
        launch.environment[variable] = std::nullopt;
    launch.log = directory_ + "/" + program + ".log";
    launch.directory = directory;
    launch.ending = ChildProcess::Ending::WithLauncher;
    auto child = ChildProcess::start(launch, why);
    if (!child) {
        *why = "no PipeWire: the program " + program + " cannot be run";
        return false;
    }
    children_.push_back({program, std::move(child)});
    return true;
}

bool PipeWireDaemon::startProfiler(std::string* why)
{
    // It also writes plotting scripts into its working directory when it ends.
    const std::string directory = directory_ + "/profile";
    std::filesystem::create_directories(directory);
    // The second check catches a profiler that has ended by then, but not one that ends later.
    return spawn({"pw-profiler", "-o", profilerLog()}, why, directory) && allRunning(why);
}

// waitUntil() with the present time looks without blocking. What counts is that a status came
// back, not its value, so a program that exits with 0 is reported too. The call that finds the end
// also reaps the child, and later calls pass over it.
bool PipeWireDaemon::allRunning(std::string* why)
{
    for (Child& child : children_) {
        if (child.process->reaped() || !child.process->waitUntil(Clock::now()))
            continue;
        *why = "PipeWire: " + child.name + " ended at start-up";
        return false;
    }
    return true;
}

PipeWireDaemon::~PipeWireDaemon()
{
    // The clients of the server first, the bus last.
    for (auto child = children_.rbegin(); child != children_.rend(); ++child)
        child->process->end(timeouts::kChildEnd);
    // The directory goes after the processes that write their logs in it. With an error_code,
    // remove_all() reports a failure there instead of throwing out of a destructor.
    std::error_code ignored;
    std::filesystem::remove_all(directory_, ignored);
}

// Keeps one entry for each child in start order, with 0 for a reaped one, whose number the kernel
// may reuse.
std::vector<pid_t> PipeWireDaemon::pids() const
{
    std::vector<pid_t> pids;
    for (const Child& child : children_)
        pids.push_back(child.process->reaped() ? 0 : child.process->pid());
    return pids;
}

// Gives 0 both for a name not started and for a child already reaped. Callers must check for it
// before kill(), where 0 addresses the caller's own process group.
pid_t PipeWireDaemon::pidOf(const std::string& program) const
{
    for (const Child& child : children_) {
        if (child.name == program)
            return child.process->reaped() ? 0 : child.process->pid();
    }
    return 0;
}
std::map<std::string, std::string> PipeWireDaemon::clientEnvironment() const
{
    return {{"PULSE_SERVER", serverAddress()}, {"PULSE_SINK", kSinkName}};
}

// Replaces values already set and does not restore them. Call it before a pulse client in this
// process reads its environment and while no other thread does, since setenv() may not run
// alongside getenv().
void PipeWireDaemon::useInThisProcess() const
{
    for (const auto& [name, value] : clientEnvironment())
        ::setenv(name.c_str(), value.c_str(), 1);
}
