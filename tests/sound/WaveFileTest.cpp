/*
 * Feeds parseWave files built in memory and checks that it either returns the exact samples or
 * refuses with a reason. Two table tests assemble their inputs with the chunk helpers, loop over
 * the cases and name the current one in a failure. Two further tests start from a good file and
 * damage it, by cutting it at each length and by seeded random changes. The last test checks how a
 * sample count becomes a duration. The tests share only constant samples, so their order does not
 * matter.
 */
#include "platform/sound/WaveFile.h"

#include "tests/sound/TestSounds.h"

#include <gtest/gtest.h>

#include <random>

using namespace testSound;

namespace {

// Both ends of the 16-bit range and values whose two bytes differ, so that a mistake in sign or
// byte order changes the result.
const std::vector<int16_t> kSamples = {0, 1, -1, 32767, -32768, 1234};

// 58 bytes: 12 up to the end of "WAVE", 26 of "fmt " and 20 of "data". The cases that patch or cut
// single bytes count on this layout.
Bytes canonical()
{
    return riff({fmtChunk(), dataChunk(kSamples)});
}

// Fields that depend on the changed one are not adjusted: with 2 channels the byte rate stays
// 88200, and the channel count must still be what the error names.
Bytes withFormat(void (*change)(Format&))
{
    Format format;
    change(format);
    return riff({fmtChunk(format), dataChunk(kSamples)});
}

struct ValidCase {
    const char* name;
    Bytes bytes;
};

TEST(ParseWave, ReadsTheSamplesOfEveryAcceptedLayout)
{
    // Takes 8 + 3 + 1 = 12 bytes. A reader that steps over only 11 would look for the next chunk's
    // header one byte early, on the pad.
    const Bytes oddChunk = chunk("note", Bytes(3, std::byte('x')));
    const ValidCase cases[] = {
        {"fmt and data only", canonical()},
        {"16-byte fmt without extra size", withFormat([](Format& f) { f.withExtraSize = false; })},
        {"other chunk before fmt", riff({chunk("LIST", Bytes(10)), fmtChunk(), dataChunk(kSamples)})},
        {"odd chunk with its pad byte between", riff({fmtChunk(), oddChunk, dataChunk(kSamples)})},
        {"data before fmt", riff({dataChunk(kSamples), fmtChunk()})},
        {"odd last chunk without a pad byte", riff({fmtChunk(), dataChunk(kSamples), chunk("note", Bytes(3), false)})},
        {"bytes after the RIFF chunk",
         [] {
             Bytes bytes = canonical();
             // The RIFF size still says 50, so these seven bytes lie outside the chunk and must
             // not matter.
             bytes.insert(bytes.end(), 7, std::byte(0xee));
             return bytes;
         }()},
    };
    for (const ValidCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        const auto sound = parseWave(c.bytes, &error);
        // Must be an ASSERT, since the next check dereferences the result.
        ASSERT_TRUE(sound.has_value()) << error;
        EXPECT_EQ(sound->samples, kSamples);
    }
}

struct InvalidCase {
    const char* name;
    Bytes bytes;
    const char* errorPart;
};

TEST(ParseWave, RejectsEverythingElseSayingWhy)
{
    // Each text ties a case to its own check. For the size near 4 GiB, a 32-bit sum would wrap:
    // the data starts at byte 46, and 46 + 0xfffffff0 becomes 30, seemingly inside the file.
    const InvalidCase cases[] = {
        {"empty", {}, "too short"},
        {"truncated header",
         [] {
             Bytes b = canonical();
             b.resize(10);
             return b;
         }(),
         "too short"},
        {"not RIFF",
         [] {
             Bytes b = canonical();
             b[0] = std::byte('X');
             return b;
         }(),
         "not a RIFF WAVE"},
        {"not WAVE",
         [] {
             Bytes b = canonical();
             b[8] = std::byte('A');
             return b;
         }(),
         "not a RIFF WAVE"},
        {"RIFF size beyond the buffer", riff({fmtChunk(), dataChunk(kSamples)}, 1000), "runs past the end"},
        {"RIFF size too small", riff({}, 2), "too small"},
        {"IEEE float format", withFormat([](Format& f) { f.formatTag = 3; }), "format tag 3"},
        {"extensible format", withFormat([](Format& f) { f.formatTag = 0xfffe; }), "not PCM"},
        {"stereo", withFormat([](Format& f) { f.channels = 2; }), "2 channels"},
        {"8-bit", withFormat([](Format& f) { f.bitsPerSample = 8; }), "8 bits"},
        {"22050 Hz", withFormat([](Format& f) { f.sampleRate = 22050; }), "22050 Hz"},
        {"wrong block alignment", withFormat([](Format& f) { f.blockAlign = 4; }), "block alignment 4"},
        {"wrong byte rate", withFormat([](Format& f) { f.byteRate = 44100; }), "byte rate 44100"},
        {"fmt too short", riff({chunk("fmt ", Bytes(14)), dataChunk(kSamples)}), "too short"},
        {"no fmt", riff({dataChunk(kSamples)}), "no 'fmt '"},
        {"no data", riff({fmtChunk()}), "no 'data'"},
        {"data size beyond the buffer", riff({fmtChunk(), chunk("data", samplesBody(kSamples), true, 4000)}),
         "'data' of 4000 bytes runs past"},
        {"data size beyond the buffer near 4 GiB",
         riff({fmtChunk(), chunk("data", samplesBody(kSamples), true, 0xfffffff0)}), "runs past"},
        {"half a sample", riff({fmtChunk(), chunk("data", Bytes(5))}), "not a whole number"},
        {"no samples", riff({fmtChunk(), chunk("data", {})}), "no samples"},
    };
    for (const InvalidCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_FALSE(parseWave(c.bytes, &error).has_value());
        EXPECT_NE(error.find(c.errorPart), std::string::npos) << "error: " << error;
        // The error pointer is optional, and leaving it out must not change the verdict.
        EXPECT_FALSE(parseWave(c.bytes).has_value()) << "without an error text";
    }
}

// Run under AddressSanitizer, these show that damaged input is never read out of bounds.
TEST(ParseWave, EveryTruncationIsRejected)
{
    const Bytes whole = riff({chunk("LIST", Bytes(5)), fmtChunk(), dataChunk(kSamples)});
    for (size_t size = 0; size < whole.size(); ++size) {
        SCOPED_TRACE(size);
        // An exact copy, so that its storage ends with its last byte. The RIFF size still promises
        // all 72 bytes, so even 71 are too few.
        const Bytes part(whole.begin(), whole.begin() + std::ptrdiff_t(size));
        EXPECT_FALSE(parseWave(part).has_value());
    }
}

TEST(ParseWave, SurvivesRandomDamage)
{
    const Bytes whole = riff({chunk("LIST", Bytes(5)), fmtChunk(), dataChunk(kSamples)});
    // A fixed seed repeats the same damage on each run, so a failing round can be reproduced.
    std::mt19937 random(1);
    for (int round = 0; round < 5000; ++round) {
        Bytes damaged = whole;
        const int changes = 1 + int(random() % 4);
        for (int i = 0; i < changes; ++i)
            damaged[random() % damaged.size()] = std::byte(random());
        damaged.resize(damaged.size() - random() % 8);
        std::string error;
        const auto sound = parseWave(damaged, &error);
        // Read within what the file holds, or refused with a reason.
        if (sound) {
            // Not an equality: a changed size field may leave a shorter but valid "data" chunk.
            // Changed sample values cannot be noticed, so they are not compared.
            EXPECT_LE(sound->samples.size(), kSamples.size());
            EXPECT_EQ(error, "");
        } else {
            EXPECT_NE(error, "");
        }
    }
}

TEST(PcmSound, DurationCountsWholeMicroseconds)
{
    EXPECT_EQ(PcmSound{std::vector<int16_t>(44100)}.duration(), std::chrono::seconds(1));
    // 8812 / 44100 s is 199818.59 microseconds: the fraction is dropped, not rounded up.
    EXPECT_EQ(PcmSound{std::vector<int16_t>(8812)}.duration(), std::chrono::microseconds(199818));
    EXPECT_EQ(PcmSound{}.duration(), std::chrono::microseconds(0));
}

}  // namespace
