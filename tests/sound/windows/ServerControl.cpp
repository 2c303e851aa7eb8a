/*
 * Passes requests to the wrapper script through files in a shared directory: request() creates a
 * file named after the request, then polls for the one that answers it, blocking its caller
 * meanwhile. Check available() first: with the variable unset the directory is empty, and the file
 * names would be relative to the working directory.
 */
#include "ServerControl.h"

#include "SinkRecording.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

namespace {

// Starting a server and its recorder takes a second or two on a loaded machine.
constexpr std::chrono::seconds kScriptTimeout{20};

std::filesystem::path controlDirectory()
{
    const char* directory = std::getenv("VINDREL_SOUND_SERVER_CONTROL");
    return directory ? std::filesystem::path(windowsPath(directory)) : std::filesystem::path();
}

bool request(const std::string& what, const std::string& done, std::string* why)
{
    const std::filesystem::path directory = controlDirectory();
    std::error_code ignored;
    // An answer left by an earlier request that timed out would otherwise end this wait at once.
    std::filesystem::remove(directory / done, ignored);
    // The temporary stream closes at the end of the statement, so the request is written before
    // the wait begins.
    std::ofstream(directory / what).put('\n');
    const auto giveUpAt = std::chrono::steady_clock::now() + kScriptTimeout;
    while (!std::filesystem::exists(directory / done)) {
        if (std::chrono::steady_clock::now() > giveUpAt) {
            *why = "the wrapper script did not answer the request '" + what + "'";
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::filesystem::remove(directory / done, ignored);
    return true;
}

}  // namespace

bool ServerControl::available()
{
    return !controlDirectory().empty();
}

bool ServerControl::killServer(std::string* why)
{
    return request("kill", "killed", why);
}

bool ServerControl::startServer(std::string* why)
{
    return request("start", "started", why);
}
