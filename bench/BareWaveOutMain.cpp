// A bare Windows program that plays a tone through waveOut as the game's voice does (WAVE_MAPPER,
// 44.1 kHz mono 16-bit, 20 ms of silence ahead of a stream that starts afresh), for the bench to
// compare the game's key-to-heard times with. Each round plays the tone twice: once on a device
// opened for it, and once more 60 ms after that tone ended, on the device still open. Just before
// each it prints a line, "closed" or "open", which the bench stamps as it arrives.
// usage: BareWaveOut WAVE-FILE ROUNDS
#include "platform/sound/WaveFile.h"

// clang-format off
#include <windows.h>
#include <mmsystem.h>
// clang-format on

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

constexpr int kRate = 44100;
constexpr size_t kLeadSamples = kRate * 20 / 1000;
constexpr auto kBeforeOpenPlay = 60ms;
// Past the game's 300 ms of rest before it closes its device.
constexpr auto kBetweenRounds = 700ms;

bool playAndWait(HWAVEOUT device, std::vector<int16_t>& samples)
{
    WAVEHDR header{};
    header.lpData = reinterpret_cast<LPSTR>(samples.data());
    header.dwBufferLength = DWORD(samples.size() * sizeof(int16_t));
    waveOutPrepareHeader(device, &header, sizeof header);
    bool played = waveOutWrite(device, &header, sizeof header) == MMSYSERR_NOERROR;
    if (played) {
        // The sound's length and a generous second more.
        const auto giveUpAt = std::chrono::steady_clock::now() + 1s + std::chrono::milliseconds(samples.size() * 1000 / kRate);
        while (!(header.dwFlags & WHDR_DONE) && std::chrono::steady_clock::now() < giveUpAt)
            Sleep(1);
        played = header.dwFlags & WHDR_DONE;
    }
    if (!played)
        waveOutReset(device);
    waveOutUnprepareHeader(device, &header, sizeof header);
    return played;
}

void announce(const char* line)
{
    std::printf("%s\n", line);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv)
{
    const int rounds = argc == 3 ? std::atoi(argv[2]) : 0;
    if (rounds <= 0) {
        std::fprintf(stderr, "usage: %s WAVE-FILE ROUNDS\n", argc > 0 ? argv[0] : "BareWaveOut");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string why;
    const std::optional<PcmSound> sound = parseWave(std::as_bytes(std::span(bytes)), &why);
    if (!sound) {
        std::fprintf(stderr, "%s: %s\n", argv[1], in ? why.c_str() : "cannot be read");
        return 1;
    }
    std::vector<int16_t> samples(kLeadSamples, 0);
    samples.insert(samples.end(), sound->samples.begin(), sound->samples.end());

    WAVEFORMATEX format{};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = 1;
    format.nSamplesPerSec = kRate;
    format.wBitsPerSample = 16;
    format.nBlockAlign = 2;
    format.nAvgBytesPerSec = kRate * 2;
    for (int round = 0; round < rounds; ++round) {
        announce("closed");
        HWAVEOUT device = nullptr;
        if (const MMRESULT opened = waveOutOpen(&device, WAVE_MAPPER, &format, 0, 0, CALLBACK_NULL);
            opened != MMSYSERR_NOERROR) {
            std::fprintf(stderr, "no audio device (waveOutOpen: %u)\n", opened);
            return 1;
        }
        bool played = playAndWait(device, samples);
        if (played) {
            std::this_thread::sleep_for(kBeforeOpenPlay);
            announce("open");
            played = playAndWait(device, samples);
        }
        waveOutClose(device);
        if (!played) {
            std::fprintf(stderr, "a tone was never played to its end\n");
            return 1;
        }
        std::this_thread::sleep_for(kBetweenRounds);
    }
    return 0;
}
