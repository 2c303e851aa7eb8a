#include "platform/sound/AlsoftConfig.h"

#include "platform/sound/SampleTime.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <system_error>

namespace {

constexpr const char* kVariable = "ALSOFT_CONF";

// Exclusive and readable by us alone, under a name nobody can guess or take first.
std::filesystem::path writeUniqueFile(const std::string& text)
{
    std::error_code error;
    const auto directory = std::filesystem::temp_directory_path(error);
    if (error)
        return {};
    std::string path = (directory / "vindrel-openal-XXXXXX").string();
    const int fd = ::mkstemp(path.data());
    if (fd < 0)
        return {};
    const bool written = ::write(fd, text.data(), text.size()) == ssize_t(text.size());
    if (::close(fd) != 0 || !written) {
        ::unlink(path.c_str());
        return {};
    }
    return path;
}

}  // namespace

std::string AlsoftConfig::contents()
{
    return "[general]\n"
           "frequency = " +
           std::to_string(kSampleRate) +
           "\n"
           "period_size = " +
           std::to_string(kPeriodSamples) +
           "\n"
           "periods = " +
           std::to_string(kPeriods) +
           "\n"
           "resampler = bsinc12\n"
           "[pulse]\n"
           "fix-rate = true\n";
}

AlsoftConfig::AlsoftConfig()
{
    if (const char* own = std::getenv(kVariable); own && *own)
        return;
    file_ = writeUniqueFile(contents());
    if (!file_.empty())
        ::setenv(kVariable, file_.c_str(), 1);
}

AlsoftConfig::~AlsoftConfig()
{
    if (file_.empty())
        return;
    ::unsetenv(kVariable);
    std::error_code ignored;
    std::filesystem::remove(file_, ignored);
}

void AlsoftConfig::useForThisProcess()
{
    // The library reads its configuration once, when it first opens a device, possibly on another
    // thread and late; so the file stays until the process ends.
    static const AlsoftConfig config;
    // Its own lines on standard error would repeat what the game says in one line, or say it several
    // times over; a user who wants them sets the level himself.
    static const bool quiet = ::setenv("ALSOFT_LOGLEVEL", "0", 0) == 0;
    (void)quiet;
}
