// The references through a sound server: a bare OpenAL Soft program that opens the default device
// (the bench gives it the game's configuration through ALSOFT_CONF).
//   plays N  plays a 200 ms tone on one source every 300 ms, printing the steady clock just
//            before each alSourcePlay: the time until a tone is heard.
//   gaps N   queues N 200 ms tones, each with 20 ms of silence behind it, on one source at once and
//            plays them through: what the library and the server make of an even stream of gaps,
//            with no client that could be late. It prints the tone's length in samples, and the
//            steady clock before the play and after the source has stopped.
//   memory   plays one tone to its end and prints the resident set (VmRSS, VmHWM, kB) before the
//            device is opened and after the tone: the library's and its backend's own increase.
//            The library is mapped before main: what of it and of the libraries it brings (all but
//            the C and C++ runtime this program needs anyway) is already resident then is printed too.
#include "ProcStats.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kRate = 44100;
constexpr int kToneSamples = kRate / 5;
constexpr int kGapSamples = kRate / 50;
constexpr double kPitch = 440.0;
constexpr double kLevel = 12000.0;
constexpr auto kEvery = std::chrono::milliseconds(300);
constexpr auto kPollEvery = std::chrono::milliseconds(20);

long long now()
{
    return static_cast<long long>(std::chrono::steady_clock::now().time_since_epoch().count());
}

void print(const char* tag, long long value)
{
    std::printf("%s %lld\n", tag, value);
    std::fflush(stdout);
}

ALuint bufferOf(const std::vector<short>& samples)
{
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    alBufferData(buffer, AL_FORMAT_MONO16, samples.data(), ALsizei(samples.size() * sizeof(short)), kRate);
    return buffer;
}

void playEvery(ALuint source, ALuint tone, int plays)
{
    alSourcei(source, AL_BUFFER, ALint(tone));
    for (int play = 0; play < plays; ++play) {
        const auto next = std::chrono::steady_clock::now() + kEvery;
        print("play", now());
        alSourcePlay(source);
        std::this_thread::sleep_until(next);
    }
}

void playWithGaps(ALuint source, ALuint tone, ALuint gap, int tones)
{
    std::vector<ALuint> queue;
    for (int i = 0; i < tones; ++i) {
        queue.push_back(tone);
        queue.push_back(gap);
    }
    alSourceQueueBuffers(source, ALsizei(queue.size()), queue.data());
    print("tone-samples", kToneSamples);
    print("begin", now());
    alSourcePlay(source);
    ALint state = AL_PLAYING;
    while (state == AL_PLAYING) {
        std::this_thread::sleep_for(kPollEvery);
        alGetSourcei(source, AL_SOURCE_STATE, &state);
    }
    print("end", now());
    alSourcei(source, AL_BUFFER, 0);
}

// What this program would map without OpenAL Soft.
bool ownRuntime(const std::string& mapping)
{
    for (const char* name : {"/libc.so", "/libm.so", "/libstdc++.so", "/libgcc_s.so", "/ld-linux"})
        if (mapping.find(name) != std::string::npos)
            return true;
    return false;
}

void printMemory(const char* tag, bool withLibrary)
{
    std::printf("%s VmRSS %ld VmHWM %ld", tag, statusKb(kThisProcess, "VmRSS").value_or(-1),
                statusKb(kThisProcess, "VmHWM").value_or(-1));
    // The shared libraries mapped for OpenAL Soft: itself and those it brings.
    if (withLibrary)
        std::printf(" libopenal %ld", residentKbOfFiles(kThisProcess, [](const std::string& path) {
                        return path.find(".so") != std::string::npos && !ownRuntime(path);
                    }));
    std::printf("\n");
    std::fflush(stdout);
}

void playOnce(ALuint source, ALuint tone)
{
    alSourcei(source, AL_BUFFER, ALint(tone));
    alSourcePlay(source);
    ALint state = AL_PLAYING;
    while (state == AL_PLAYING) {
        std::this_thread::sleep_for(kPollEvery);
        alGetSourcei(source, AL_SOURCE_STATE, &state);
    }
    // The mixer keeps running after the source: a few more periods, as in a game between tones.
    std::this_thread::sleep_for(kEvery);
}

}  // namespace

int main(int argc, char** argv)
{
    const std::string mode = argc > 1 ? argv[1] : "plays";
    const int count = argc > 2 ? std::atoi(argv[2]) : 50;
    if ((mode != "plays" && mode != "gaps" && mode != "memory") || count <= 0) {
        std::fprintf(stderr, "usage: %s plays|gaps COUNT | memory\n", argv[0]);
        return 2;
    }
    if (mode == "memory")
        printMemory("memory-before", true);
    ALCdevice* device = alcOpenDevice(nullptr);
    ALCcontext* context = device ? alcCreateContext(device, nullptr) : nullptr;
    if (!context || !alcMakeContextCurrent(context)) {
        std::fprintf(stderr, "no audio device\n");
        return 1;
    }
    // Sampled between the zero crossings: no sample of the tone is silent, so it is heard whole.
    std::vector<short> toneSamples(kToneSamples);
    for (int i = 0; i < kToneSamples; ++i)
        toneSamples[size_t(i)] = short(kLevel * std::sin(2.0 * M_PI * kPitch * (i + 0.5) / kRate));
    const ALuint tone = bufferOf(toneSamples);
    const ALuint gap = bufferOf(std::vector<short>(kGapSamples, 0));
    ALuint source = 0;
    alGenSources(1, &source);
    if (mode == "plays")
        playEvery(source, tone, count);
    else if (mode == "gaps")
        playWithGaps(source, tone, gap, count);
    else {
        playOnce(source, tone);
        printMemory("memory-after", false);
    }
    alDeleteSources(1, &source);
    alDeleteBuffers(1, &tone);
    alDeleteBuffers(1, &gap);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context);
    alcCloseDevice(device);
    return 0;
}
