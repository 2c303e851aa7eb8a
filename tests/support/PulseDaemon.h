#pragma once

#include "ChildProcess.h"

#include <sys/types.h>

#include <map>
#include <memory>
#include <string>

// A private PulseAudio server for the tests and the bench: its own runtime directory, one null sink
// that plays nowhere, the native protocol on a private socket, and nothing else. It never touches a
// user's own sound server, and it is ended by its process id (also when the process that started it
// dies), so no daemon outlives the run.
class PulseDaemon {
public:
    // Starts the server and waits until it accepts clients. Nothing when it cannot be started;
    // `why` then says why in one line.
    static std::unique_ptr<PulseDaemon> start(std::string* why);
    ~PulseDaemon();

    PulseDaemon(const PulseDaemon&) = delete;
    PulseDaemon& operator=(const PulseDaemon&) = delete;

    pid_t pid() const { return server_ ? server_->pid() : 0; }
    // Stops the server (SIGSTOP), as a hung one: it takes no samples and answers nothing; and lets it
    // go on again.
    void freeze();
    void thaw();
    // Kills the server (SIGKILL).
    void kill();
    // Kills the server and starts a new one on the same socket, as a desktop restarts its sound
    // server; false, with `why`, when the new one does not accept clients.
    bool restart(std::string* why);
    // For PULSE_SERVER: "unix:" and the socket's path.
    std::string serverAddress() const { return "unix:" + socketPath_; }
    // The null sink, and the source that records what it plays.
    static constexpr const char* kSinkName = "vindrel_sink";
    static std::string monitorSourceName() { return std::string(kSinkName) + ".monitor"; }

    // What a client process needs in its environment to use this server and no other.
    std::map<std::string, std::string> clientEnvironment() const;
    // The same, set in this process (for OpenAL Soft's pulse driver opened in-process).
    void useInThisProcess() const;

private:
    explicit PulseDaemon(std::string directory);
    bool spawn(std::string* why);

    std::unique_ptr<ChildProcess> server_;
    std::string directory_;
    std::string socketPath_;
};
