/*
 * Reads a WAVE file into float samples of its first channel. The whole file is loaded, then its
 * chunks are walked: "fmt " sets how samples are decoded, and the first "data" chunk after it is
 * converted and ends the walk. Failures return nothing and put the reason in `why`.
 */
#include "WaveCapture.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>

namespace {

constexpr uint16_t kCaptureFormatPcm = 1;
constexpr uint16_t kCaptureFormatFloat = 3;
constexpr uint16_t kCaptureFormatExtensible = 0xFFFE;
constexpr uint32_t kSizeNotWritten = 0xFFFFFFFF;
constexpr size_t kRiffHeaderSize = 12;
constexpr size_t kChunkHeaderSize = 8;
constexpr size_t kBasicFormatSize = 16;
// In the extensible format the sub-format's first two bytes are the plain format tag.
constexpr size_t kSubFormatOffset = 24;

uint16_t littleEndian16(const std::string& bytes, size_t at)
{
    // Through uint8_t, because a plain char may be signed and a byte of 0x80 or more would spread
    // its sign over the upper bits.
    return uint16_t(uint8_t(bytes[at]) | uint8_t(bytes[at + 1]) << 8);
}

uint32_t littleEndian32(const std::string& bytes, size_t at)
{
    return uint32_t(littleEndian16(bytes, at)) | uint32_t(littleEndian16(bytes, at + 2)) << 16;
}

}  // namespace

std::optional<CapturedAudio> readCapturedAudio(const std::string& path, std::string* why)
{
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The size is checked first, so that both compares stay within the bytes.
    if (bytes.size() < kRiffHeaderSize || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0) {
        *why = "the capture " + path + " is no WAVE file";
        return std::nullopt;
    }
    uint16_t format = 0;
    uint16_t channels = 0;
    uint16_t bits = 0;
    CapturedAudio audio;
    size_t at = kRiffHeaderSize;
    while (at + kChunkHeaderSize <= bytes.size()) {
        const std::string id = bytes.substr(at, 4);
        const uint32_t size = littleEndian32(bytes, at + 4);
        const size_t body = at + kChunkHeaderSize;
        if (id == "fmt " && size >= kBasicFormatSize && body + size <= bytes.size()) {
            format = littleEndian16(bytes, body);
            channels = littleEndian16(bytes, body + 2);
            audio.sampleRate = int(littleEndian32(bytes, body + 4));
            bits = littleEndian16(bytes, body + 14);
            // The sub-format tag ends at byte 26 of the chunk, so a shorter one keeps the
            // extensible tag and is refused at the data.
            if (format == kCaptureFormatExtensible && size >= kSubFormatOffset + 2)
                format = littleEndian16(bytes, body + kSubFormatOffset);
        } else if (id == "data") {
            const size_t available = bytes.size() - body;
            // A size that was never filled in means all the rest of the file, and one that reaches
            // past the end is cut to what is there.
            const size_t length = size == kSizeNotWritten ? available : std::min<size_t>(size, available);
            const bool floats = format == kCaptureFormatFloat && bits == 32;
            const bool shorts = format == kCaptureFormatPcm && bits == 16;
            // channels is still 0 when no usable format chunk came before the data. Refusing that
            // also keeps frameSize above 0, without which the loop below would not advance.
            if (channels == 0 || (!floats && !shorts)) {
                *why = "the capture " + path + " is in a format not read here";
                return std::nullopt;
            }
            const size_t frameSize = size_t(channels) * bits / 8;
            // Steps by whole frames, 4 bytes for 16-bit stereo, and reads the start of each, which
            // is the first channel. An incomplete last frame is dropped.
            for (size_t frame = body; frame + frameSize <= body + length; frame += frameSize) {
                if (floats) {
                    float value = 0;
                    const uint32_t raw = littleEndian32(bytes, frame);
                    std::memcpy(&value, &raw, sizeof value);
                    audio.samples.push_back(value);
                } else {
                    // Scales to the range of the float format: -32768 becomes -1 and 16384 becomes
                    // 0.5.
                    audio.samples.push_back(float(int16_t(littleEndian16(bytes, frame))) / 32768.0f);
                }
            }
            return audio;
        }
        // Chunks are padded to an even length, which their size leaves out: a body of 5 bytes
        // takes up 6.
        at = body + size + (size & 1);
    }
    *why = "the capture " + path + " has no sound data";
    return std::nullopt;
}
