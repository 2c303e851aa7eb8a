#include "platform/sound/AlsoftConfig.h"

#include "platform/sound/SampleTime.h"

#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <system_error>

namespace {

constexpr const char* kVariable = "ALSOFT_CONF";

void setVariable(const std::string& value)
{
#ifdef _WIN32
    _putenv_s(kVariable, value.c_str());
#else
    setenv(kVariable, value.c_str(), 1);
#endif
}

void clearVariable()
{
#ifdef _WIN32
    _putenv_s(kVariable, "");
#else
    unsetenv(kVariable);
#endif
}

std::filesystem::path uniqueFileName()
{
    std::error_code error;
    const auto directory = std::filesystem::temp_directory_path(error);
    if (error)
        return {};
    std::random_device random;
    return directory / ("vindrel-openal-" + std::to_string(random()) + ".conf");
}

} // namespace

AlsoftConfig::AlsoftConfig()
{
    if (const char* own = std::getenv(kVariable); own && *own)
        return;
    mFile = uniqueFileName();
    if (mFile.empty())
        return;
    std::ofstream out(mFile);
    out << "[general]\n"
        << "frequency = " << kSampleRate << "\n"
        << "period_size = " << kPeriodSamples << "\n"
        << "periods = " << kPeriods << "\n";
    out.close();
    if (!out) {
        std::error_code ignored;
        std::filesystem::remove(mFile, ignored);
        mFile.clear();
        return;
    }
    setVariable(mFile.string());
}

AlsoftConfig::~AlsoftConfig()
{
    if (mFile.empty())
        return;
    clearVariable();
    std::error_code ignored;
    std::filesystem::remove(mFile, ignored);
}
