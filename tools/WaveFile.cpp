/*
 * Builds a complete wave file in memory, header first and then the samples in order. Both size
 * fields are computed from the sample count up front, so nothing is patched afterwards.
 */
#include "tools/WaveFile.h"

#include "tools/ByteWriter.h"

namespace {

constexpr std::uint32_t kFormatChunkSize = 18;  // WAVEFORMATEX with cbSize
constexpr std::uint16_t kPcm = 1;
constexpr std::uint16_t kChannels = 1;
constexpr std::uint16_t kBitsPerSample = 16;
constexpr std::uint16_t kBlockAlign = kChannels * kBitsPerSample / 8;

}  // namespace

std::vector<std::uint8_t> encodeWave(const std::vector<std::int16_t>& samples)
{
    const std::uint32_t dataBytes = std::uint32_t(samples.size()) * kBlockAlign;
    ByteWriter out;
    out.tag("RIFF");
    // Counts everything after this field: 100 samples give 4 + 26 + 208 = 238, in a file of 246
    // bytes.
    out.u32(4 + (8 + kFormatChunkSize) + (8 + dataBytes));
    out.tag("WAVE");
    out.tag("fmt ");
    out.u32(kFormatChunkSize);
    out.u16(kPcm);
    out.u16(kChannels);
    out.u32(kWaveSampleRate);
    // Bytes per second: 44100 * 2 = 88200.
    out.u32(kWaveSampleRate * kBlockAlign);
    out.u16(kBlockAlign);
    out.u16(kBitsPerSample);
    out.u16(0);  // no extra format bytes
    out.tag("data");
    out.u32(dataBytes);
    for (std::int16_t s : samples)
        out.i16(s);
    return out.bytes();
}
