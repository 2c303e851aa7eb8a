#pragma once

#include <string>

// The private sound server belongs to the wrapper script (with-private-pulse.sh) that runs the test
// under Wine, on the host. The test asks it to kill the server or start it again through request files
// in a directory they share, and waits for the file that says it is done.
class ServerControl {
public:
    // The directory named by VINDREL_SOUND_SERVER_CONTROL, or nothing.
    static bool available();

    // Kills the server (SIGKILL) and returns once it is gone; false, with `why`, if the script did not say so.
    static bool killServer(std::string* why);
    // Starts a server on the same socket and returns once it accepts clients and its sink is recorded
    // again (the recording goes on in the same file).
    static bool startServer(std::string* why);
};
