/*
 * Loads a sound file for the tests: the path under the assets directory is put in Windows form,
 * the bytes are read whole, and parseWave makes the samples from them.
 */
#include "GameTones.h"

#include "SinkRecording.h"

#include <fstream>
#include <iterator>
#include <vector>

namespace gameTones {

std::optional<PcmSound> read(const char* file, std::string* why)
{
    const std::string path = windowsPath(std::string(VINDREL_ASSETS_DIR) + "/" + file);
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        *why = "cannot read " + path;
        return std::nullopt;
    }
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return parseWave(std::as_bytes(std::span(bytes)), why);
}

}  // namespace gameTones
