#pragma once

#include "platform/sound/Voice.h"
#include "platform/sound/WaveFile.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace testSound {

// A square wave that never touches zero, so that every one of its samples stands out from silence.
inline PcmSound squareTone(size_t samples, size_t halfPeriod = 50, int16_t amplitude = 8000)
{
    PcmSound sound;
    sound.samples.resize(samples);
    for (size_t i = 0; i < samples; ++i)
        sound.samples[i] = (i / halfPeriod) % 2 == 0 ? amplitude : int16_t(-amplitude);
    return sound;
}

// As a synchronous play does it: queues sound `index` and follows it to its end. Returns how long
// that took.
inline std::chrono::steady_clock::duration playToEnd(Voice& voice, int index = 0)
{
    using Clock = std::chrono::steady_clock;
    const auto called = Clock::now();
    voice.enqueue(index);
    for (SoundProgress progress = voice.progress(Clock::now()); progress.phase != SoundPhase::Finished;
         progress = voice.progress(Clock::now()))
        std::this_thread::sleep_until(progress.lookAgainAt);
    return Clock::now() - called;
}

using Bytes = std::vector<std::byte>;

inline void appendU16(Bytes& bytes, uint16_t value)
{
    bytes.push_back(std::byte(value & 0xff));
    bytes.push_back(std::byte(value >> 8));
}

inline void appendU32(Bytes& bytes, uint32_t value)
{
    appendU16(bytes, uint16_t(value & 0xffff));
    appendU16(bytes, uint16_t(value >> 16));
}

inline void appendText(Bytes& bytes, const std::string& text)
{
    for (char c : text)
        bytes.push_back(std::byte(c));
}

// A chunk with its header; `declaredSize` overrides the size written into the header.
inline Bytes chunk(const std::string& id, const Bytes& body, bool padOdd = true, int64_t declaredSize = -1)
{
    Bytes bytes;
    appendText(bytes, id);
    appendU32(bytes, uint32_t(declaredSize >= 0 ? declaredSize : int64_t(body.size())));
    bytes.insert(bytes.end(), body.begin(), body.end());
    if (padOdd && body.size() % 2 == 1)
        bytes.push_back(std::byte(0));
    return bytes;
}

struct Format {
    uint16_t formatTag = 1;
    uint16_t channels = 1;
    uint32_t sampleRate = 44100;
    uint32_t byteRate = 88200;
    uint16_t blockAlign = 2;
    uint16_t bitsPerSample = 16;
    bool withExtraSize = true;  // the 18-byte form with an extra-format size of 0
};

inline Bytes fmtChunk(const Format& format = {})
{
    Bytes body;
    appendU16(body, format.formatTag);
    appendU16(body, format.channels);
    appendU32(body, format.sampleRate);
    appendU32(body, format.byteRate);
    appendU16(body, format.blockAlign);
    appendU16(body, format.bitsPerSample);
    if (format.withExtraSize)
        appendU16(body, 0);
    return chunk("fmt ", body);
}

inline Bytes samplesBody(const std::vector<int16_t>& samples)
{
    Bytes body;
    for (int16_t sample : samples)
        appendU16(body, uint16_t(sample));
    return body;
}

inline Bytes dataChunk(const std::vector<int16_t>& samples)
{
    return chunk("data", samplesBody(samples));
}

// "RIFF", its size (the real one unless given), "WAVE", then the chunks as they are.
inline Bytes riff(const std::vector<Bytes>& chunks, int64_t declaredSize = -1)
{
    Bytes body;
    appendText(body, "WAVE");
    for (const Bytes& c : chunks)
        body.insert(body.end(), c.begin(), c.end());
    Bytes bytes;
    appendText(bytes, "RIFF");
    appendU32(bytes, uint32_t(declaredSize >= 0 ? declaredSize : int64_t(body.size())));
    bytes.insert(bytes.end(), body.begin(), body.end());
    return bytes;
}

}  // namespace testSound
