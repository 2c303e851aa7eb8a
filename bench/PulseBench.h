#pragma once

#include <string>
#include <vector>

// Through a real sound server: the bench's own PulseAudio daemon, or its own
// PipeWire server behind pipewire-pulse, with a null sink, the game (in a
// child of the bench) on OpenAL Soft's pulse driver, the sink's monitor
// recorded in small fragments.
enum class SoundServer { PulseAudio, PipeWire };
struct PulseFigures {
    std::string notMeasuredBecause;  // set when no server could be used
    std::vector<double> keyToHeardPausedMs;   // the device was paused when the key came
    std::vector<double> keyToHeardRunningMs;  // it was still running from the tone before
    std::vector<double> lampToHeardMs;
    std::vector<double> referenceToHeardMs;   // a bare OpenAL Soft program, alSourcePlay to heard
    // The tones of a stream and the gaps between them, as the sink played them.
    struct Stream {
        std::vector<double> gapMs;  // between two whole tones
        int tones = 0;              // played
        int dropouts = 0;           // tones cut by silence: sounds beyond the tones played
        std::vector<double> dropoutSilenceMs;  // the silences that cut a tone
    };
    Stream idle;
    Stream loaded;     // beside two busy loops, which may starve the sound server's client
    Stream reference;  // the bare OpenAL Soft program's even stream, all queued at once, idle
    std::vector<std::string> problems;
};

PulseFigures measureThroughPulse(SoundServer server, const std::string& benchProgram,
                                 const std::string& referenceProgram);

inline constexpr char kPulseChildOption[] = "--pulse-child";
int runPulseChild();
