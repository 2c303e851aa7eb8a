#pragma once

#include <filesystem>

// OpenAL Soft 1.19 takes the mixing period only from its configuration files (it ignores ALC_REFRESH),
// and reads them once, when the first device is opened. While this object lives, ALSOFT_CONF names a
// file of ours with the period the game needs: 512 samples (11.6 ms) three times over. A shorter
// period drops sound now and then; a longer one makes the gaps between sounds uneven.
// Left alone when the user has set ALSOFT_CONF himself. Changes the process environment, so construct
// it while no other thread reads the environment.
class AlsoftConfig {
public:
    AlsoftConfig();
    ~AlsoftConfig();

    AlsoftConfig(const AlsoftConfig&) = delete;
    AlsoftConfig& operator=(const AlsoftConfig&) = delete;

    // The same for the rest of the process, once, and OpenAL Soft's own log silenced (unless the user
    // has set its level). Call it while no other thread reads the environment.
    static void useForThisProcess();

    static constexpr int kPeriodSamples = 512;
    static constexpr int kPeriods = 3;

private:
    std::filesystem::path mFile;
};
