#pragma once

#include <filesystem>
#include <string>

// OpenAL Soft 1.19 takes the mixing period only from its configuration files (it ignores ALC_REFRESH),
// and reads them once, when the first device is opened. While this object lives, ALSOFT_CONF names a
// file of ours with the period the game needs: 512 samples (11.6 ms) three times over. A shorter
// period drops sound now and then; a longer one makes the gaps between sounds uneven.
// On a sound server the device mixes at the server's own rate, not at the sounds' 44.1 kHz: PipeWire
// (behind its pulse protocol) asks for samples in whole cycles of its own rate, 235.2 of ours at
// 48 kHz, which never add up to our 512-sample periods. The library then leaves up to a period of
// what was asked for unwritten, the server's buffer falls below one cycle now and then, and the
// server plays that cycle as silence in the middle of a tone (5.3 ms, skipping those samples). At the
// server's rate its requests are whole periods and the buffer keeps three cycles in hand. The sounds
// are then resampled by the library, with a filter as clean as the server's.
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

    // What the file says; a program that is to play as the game does uses the same.
    static std::string contents();

    static constexpr int kPeriodSamples = 512;
    static constexpr int kPeriods = 3;

private:
    std::filesystem::path file_;
};
