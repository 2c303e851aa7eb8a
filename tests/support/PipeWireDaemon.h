#pragma once

#include "ChildProcess.h"

#include <sys/types.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

// A private PipeWire server for the tests and the bench, as a desktop runs it: pipewire, the
// wireplumber session manager and pipewire-pulse, which speaks the pulse protocol, with a session
// bus of their own, a runtime directory and home of their own, and a null sink loaded through the
// pulse protocol. Wireplumber is kept from sound cards, cameras and Bluetooth, so the server never
// touches a user's devices or own server. Every process is ended by its id, also when the process
// that started them dies, so nothing outlives the run.
class PipeWireDaemon {
public:
    // Starts the server and waits until its pulse socket accepts clients, the null sink exists and
    // the session manager has made it the default (so streams are linked to it). Nothing when it
    // cannot be started; `why` then says why in one line.
    static std::unique_ptr<PipeWireDaemon> start(std::string* why);
    ~PipeWireDaemon();

    PipeWireDaemon(const PipeWireDaemon&) = delete;
    PipeWireDaemon& operator=(const PipeWireDaemon&) = delete;

    // The processes, in the order they were started: the bus, pipewire, wireplumber, pipewire-pulse,
    // and the profiler once started.
    std::vector<pid_t> pids() const;
    // The process that runs `program`, or 0.
    pid_t pidOf(const std::string& program) const;
    // For PULSE_SERVER: "unix:" and the path of pipewire-pulse's socket.
    std::string serverAddress() const { return "unix:" + pulseSocket_; }
    // The null sink, and the source that records what it plays.
    static constexpr const char* kSinkName = "vindrel_sink";
    static std::string monitorSourceName() { return std::string(kSinkName) + ".monitor"; }

    // What a client process needs in its environment to use this server and no other.
    std::map<std::string, std::string> clientEnvironment() const;
    // The same, set in this process (for OpenAL Soft's pulse driver opened in-process).
    void useInThisProcess() const;

    // Starts PipeWire's own profiler on this server, which logs every cycle of its graph to
    // profilerLog() as it runs; false (with `why`) when it cannot be started.
    bool startProfiler(std::string* why);
    std::string profilerLog() const { return directory_ + "/profile/profiler.log"; }

private:
    struct Child {
        std::string name;
        std::unique_ptr<ChildProcess> process;
    };

    explicit PipeWireDaemon(std::string directory);
    bool startBus(std::string* why);
    // Starts one of the server's programs, or a client of it, in `directory` if one is given.
    bool spawn(const std::vector<std::string>& arguments, std::string* why, const std::string& directory = {});
    // Whether each child is still running; `why` names the first that is not.
    bool allRunning(std::string* why);
    void writeConfiguration() const;
    ChildProcess::Environment serverEnvironment() const;

    std::string directory_;
    std::string pulseSocket_;
    std::string busAddress_;
    std::vector<Child> children_;
};
