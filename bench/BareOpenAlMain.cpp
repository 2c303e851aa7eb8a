// The reference for the time until a tone is heard: a bare OpenAL Soft
// program that opens the default device (the bench gives it the game's
// configuration through ALSOFT_CONF), and plays a 200 ms tone on one source every
// 300 ms, printing the steady clock just before each alSourcePlay.
#include <AL/al.h>
#include <AL/alc.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

namespace {

constexpr int kRate = 44100;
constexpr int kToneSamples = kRate / 5;
constexpr double kPitch = 440.0;
constexpr double kLevel = 12000.0;
constexpr auto kEvery = std::chrono::milliseconds(300);

}  // namespace

int main(int argc, char** argv)
{
    const int plays = argc > 1 ? std::atoi(argv[1]) : 50;
    ALCdevice* device = alcOpenDevice(nullptr);
    ALCcontext* context = device ? alcCreateContext(device, nullptr) : nullptr;
    if (!context || !alcMakeContextCurrent(context)) {
        std::fprintf(stderr, "no audio device\n");
        return 1;
    }
    std::vector<short> tone(kToneSamples);
    for (int i = 0; i < kToneSamples; ++i)
        tone[size_t(i)] = short(kLevel * std::sin(2.0 * M_PI * kPitch * i / kRate));
    ALuint buffer = 0;
    ALuint source = 0;
    alGenBuffers(1, &buffer);
    alBufferData(buffer, AL_FORMAT_MONO16, tone.data(), ALsizei(tone.size() * sizeof(short)), kRate);
    alGenSources(1, &source);
    alSourcei(source, AL_BUFFER, ALint(buffer));
    for (int play = 0; play < plays; ++play) {
        const auto next = std::chrono::steady_clock::now() + kEvery;
        std::printf("play %lld\n", static_cast<long long>(std::chrono::steady_clock::now().time_since_epoch().count()));
        std::fflush(stdout);
        alSourcePlay(source);
        std::this_thread::sleep_until(next);
    }
    alDeleteSources(1, &source);
    alDeleteBuffers(1, &buffer);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context);
    alcCloseDevice(device);
    return 0;
}
