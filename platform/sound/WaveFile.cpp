/*
 * Turns the bytes of a RIFF WAVE file into samples, or into a message that says why it cannot. The
 * RIFF size first bounds a view of the input, a walk over that view picks out the format and data
 * chunks, and the samples are decoded only after both have been checked. The byte readers do no
 * bounds checks of their own, so a size check has to come before they are called.
 */
#include "platform/sound/WaveFile.h"

#include "platform/sound/SampleTime.h"

namespace {

constexpr size_t kRiffHeaderSize = 12;  // "RIFF", size, "WAVE"
constexpr size_t kChunkHeaderSize = 8;  // id, size
constexpr size_t kPcmFormatSize = 16;   // the part of "fmt " that every PCM file has
constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kChannels = 1;
constexpr uint16_t kBitsPerSample = 16;
constexpr uint16_t kBlockAlign = kChannels * kBitsPerSample / 8;
// 44100 samples of 2 bytes each give 88200 bytes per second.
constexpr uint32_t kByteRate = kSampleRate * kBlockAlign;

uint16_t readU16(std::span<const std::byte> bytes, size_t at)
{
    // Low byte first, whatever the host's byte order: the bytes 44 AC (hex) give 0xAC44 = 44100.
    // The caller makes sure that both bytes exist.
    return uint16_t(std::to_integer<uint16_t>(bytes[at]) | std::to_integer<uint16_t>(bytes[at + 1]) << 8);
}

uint32_t readU32(std::span<const std::byte> bytes, size_t at)
{
    return uint32_t(readU16(bytes, at)) | uint32_t(readU16(bytes, at + 2)) << 16;
}

// The array of 5 is a four-letter literal with its terminating zero, which is not compared; an id
// of another length does not compile.
bool hasId(std::span<const std::byte> bytes, size_t at, const char (&id)[5])
{
    for (size_t i = 0; i < 4; ++i) {
        if (std::to_integer<char>(bytes[at + i]) != id[i])
            return false;
    }
    return true;
}

std::string idText(std::span<const std::byte> bytes, size_t at)
{
    std::string text;
    for (size_t i = 0; i < 4; ++i) {
        const char c = std::to_integer<char>(bytes[at + i]);
        // Bytes outside printable ASCII become '?', so a damaged id puts no control characters
        // into the message.
        text += (c >= 0x20 && c < 0x7f) ? c : '?';
    }
    return text;
}

// Checks the "fmt " chunk body; returns an empty text when it describes the game's format.
std::string checkFormat(std::span<const std::byte> fmt)
{
    // A longer chunk is accepted, and what follows the first 16 bytes is ignored.
    if (fmt.size() < kPcmFormatSize)
        return "'fmt ' chunk is " + std::to_string(fmt.size()) + " bytes, too short";
    const uint16_t formatTag = readU16(fmt, 0);
    const uint16_t channels = readU16(fmt, 2);
    const uint32_t sampleRate = readU32(fmt, 4);
    const uint32_t byteRate = readU32(fmt, 8);
    const uint16_t blockAlign = readU16(fmt, 12);
    const uint16_t bitsPerSample = readU16(fmt, 14);
    if (formatTag != kFormatPcm)
        return "format tag " + std::to_string(formatTag) + " is not PCM (1)";
    if (channels != kChannels)
        return std::to_string(channels) + " channels, expected mono";
    if (sampleRate != uint32_t(kSampleRate))
        return std::to_string(sampleRate) + " Hz, expected " + std::to_string(kSampleRate) + " Hz";
    if (bitsPerSample != kBitsPerSample)
        return std::to_string(bitsPerSample) + " bits per sample, expected 16";
    if (blockAlign != kBlockAlign)
        return "block alignment " + std::to_string(blockAlign) + ", expected 2";
    if (byteRate != kByteRate)
        return "byte rate " + std::to_string(byteRate) + ", expected " + std::to_string(kByteRate);
    return {};
}

std::optional<PcmSound> fail(std::string* error, std::string text)
{
    if (error)
        *error = std::move(text);
    return std::nullopt;
}

}  // namespace

std::chrono::microseconds PcmSound::duration() const
{
    return std::chrono::microseconds(int64_t(samples.size()) * 1'000'000 / kSampleRate);
}

std::optional<PcmSound> parseWave(std::span<const std::byte> bytes, std::string* error)
{
    if (bytes.size() < kRiffHeaderSize)
        return fail(error, "too short for a RIFF header (" + std::to_string(bytes.size()) + " bytes)");
    if (!hasId(bytes, 0, "RIFF") || !hasId(bytes, 8, "WAVE"))
        return fail(error, "not a RIFF WAVE file");
    const uint32_t riffSize = readU32(bytes, 4);
    // The size field leaves out the first 8 bytes, so a 44-byte file may state 36 at most. The
    // subtraction cannot wrap, because at least 12 bytes are known to be present.
    if (riffSize > bytes.size() - kChunkHeaderSize)
        return fail(error, "RIFF size " + std::to_string(riffSize) + " runs past the end of the data (" +
                               std::to_string(bytes.size()) + " bytes)");
    // The size must cover at least the 4 bytes of "WAVE". With less, the view would end before
    // `at` begins, and the unsigned subtraction in the loop condition would wrap.
    if (riffSize < kRiffHeaderSize - kChunkHeaderSize)
        return fail(error, "RIFF size " + std::to_string(riffSize) + " is too small");
    const auto riff = bytes.first(kChunkHeaderSize + riffSize);

    std::optional<std::span<const std::byte>> fmt;
    std::optional<std::span<const std::byte>> data;
    size_t at = kRiffHeaderSize;
    // `at` never passes the end of the view. A tail of fewer than 8 bytes cannot hold a chunk
    // header and is ignored.
    while (riff.size() - at >= kChunkHeaderSize) {
        const uint32_t size = readU32(riff, at + 4);
        const size_t bodyAt = at + kChunkHeaderSize;
        // Compared with the bytes that remain rather than added to the offset, so a huge size
        // cannot overflow the sum.
        if (size > riff.size() - bodyAt)
            return fail(error, "chunk '" + idText(riff, at) + "' of " + std::to_string(size) +
                                   " bytes runs past the end of the file");
        const auto body = riff.subspan(bodyAt, size);
        // The first chunk of each kind counts; a repeated one is skipped like an unknown chunk.
        // The two may come in either order, since neither is interpreted until the walk is over.
        if (!fmt && hasId(riff, at, "fmt "))
            fmt = body;
        else if (!data && hasId(riff, at, "data"))
            data = body;
        // Chunks start on even offsets; the pad byte after an odd chunk may be missing at the very end.
        at = bodyAt + size + (size % 2);
        // An odd last chunk without its pad byte leaves `at` one past the end, where the loop
        // condition would wrap to a huge number and the walk would read outside the view.
        if (at > riff.size())
            at = riff.size();
    }

    if (!fmt)
        return fail(error, "no 'fmt ' chunk");
    if (std::string problem = checkFormat(*fmt); !problem.empty())
        return fail(error, problem);
    if (!data)
        return fail(error, "no 'data' chunk");
    if (data->size() % kBlockAlign != 0)
        return fail(error, "'data' chunk of " + std::to_string(data->size()) +
                               " bytes is not a whole number of 16-bit samples");
    if (data->empty())
        return fail(error, "'data' chunk holds no samples");

    PcmSound sound;
    sound.samples.resize(data->size() / kBlockAlign);
    // The cast keeps the bit pattern, so the bytes FF FF become -1.
    for (size_t i = 0; i < sound.samples.size(); ++i)
        sound.samples[i] = int16_t(readU16(*data, i * kBlockAlign));
    return sound;
}
