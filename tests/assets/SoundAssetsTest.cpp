/*
 * Checks the committed sound files against measured figures: first the WAVE header and sample
 * count, then level, period and spectrum. loadWave parses a file afresh for each check, and the
 * functions of SignalMeasures turn its samples into single numbers that are compared within
 * tolerances. The four tones share their tests through a table, while the buzzer has its own
 * because it has a quiet lead-in and a two-burst cycle.
 */
#include "AssetReaders.h"
#include "SignalMeasures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr double kSampleRate = 44100.0;
constexpr double kLevelToleranceDb = 0.3;

WaveData loadWave(const std::string& name)
{
    return parseWaveAsset(readBytes(committedAsset(name + ".wav")));
}

struct SoundRow {
    std::string name;
    std::size_t samples;
    double rmsDbfs;
    double peakDbfs;
};

// Lengths are in samples, so BEEP1 lasts about 0.2 s and BZZZ about 2.4 s at 44100 Hz.
const SoundRow kAllSounds[] = {
    {"BEEP1", 8812, -20.1, -11.2}, {"BEEP2", 9033, -20.5, -11.9},  {"BEEP3", 9067, -20.5, -12.7},
    {"BEEP4", 8551, -23.1, -13.4}, {"BZZZ", 105690, -35.1, -21.3},
};

TEST(SoundAssets, AreMonoSixteenBitPcmWithOnlyFormatAndDataChunks)
{
    for (const SoundRow& row : kAllSounds) {
        SCOPED_TRACE(row.name);
        const WaveData wave = loadWave(row.name);
        EXPECT_EQ(wave.chunkIds, (std::vector<std::string>{"fmt ", "data"}));
        EXPECT_EQ(wave.formatSize, 18u);
        EXPECT_EQ(wave.formatTag, 1);
        EXPECT_EQ(wave.channels, 1);
        EXPECT_EQ(wave.sampleRate, 44100u);
        EXPECT_EQ(wave.byteRate, 88200u);
        EXPECT_EQ(wave.blockAlign, 2);
        EXPECT_EQ(wave.bitsPerSample, 16);
        EXPECT_EQ(wave.extraSize, 0);
        EXPECT_EQ(wave.samples.size(), row.samples);
        // The 46 bytes are 12 of RIFF header, 8 + 18 of format chunk and 8 of data chunk header;
        // each mono sample adds 2. For BEEP1 that makes 17670, and the RIFF size leaves out the
        // first 8 bytes, giving 17662.
        EXPECT_EQ(wave.fileSize, 46 + 2 * row.samples);
        EXPECT_EQ(wave.riffSize, wave.fileSize - 8);
    }
}

TEST(SoundAssets, LevelsMatchTheCatalogue)
{
    for (const SoundRow& row : kAllSounds) {
        SCOPED_TRACE(row.name);
        const WaveData wave = loadWave(row.name);
        EXPECT_NEAR(rmsDbfs(wave.samples), row.rmsDbfs, kLevelToleranceDb);
        EXPECT_NEAR(peakDbfs(wave.samples), row.peakDbfs, kLevelToleranceDb);
    }
}

struct ToneRow {
    std::string name;
    int periodSamples;
};

// The period sets the pitch: 44100 / 120 is 367.5 Hz, and 44100 / 212 is about 208 Hz.
const ToneRow kTones[] = {{"BEEP1", 120}, {"BEEP2", 140}, {"BEEP3", 160}, {"BEEP4", 212}};

TEST(ToneSounds, RepeatAtTheirPeriodWithOddHarmonicsOnly)
{
    for (const ToneRow& row : kTones) {
        SCOPED_TRACE(row.name);
        const WaveData wave = loadWave(row.name);
        // For a period of 120 the search covers lags 70 to 180. That leaves out very short lags,
        // where neighbouring samples are alike, and 240, where two periods would match just as
        // well.
        EXPECT_EQ(bestPeriod(wave.samples, row.periodSamples / 2 + 10, row.periodSamples * 3 / 2), row.periodSamples);
        EXPECT_GT(autocorrelation(wave.samples, row.periodSamples), 0.999);
        // Half a period later the wave is upside down: no even harmonics.
        EXPECT_LT(autocorrelation(wave.samples, row.periodSamples / 2), -0.999);
    }
}

TEST(ToneSounds, SoundLikeASmallBuzzerAroundFourKilohertz)
{
    for (const ToneRow& row : kTones) {
        SCOPED_TRACE(row.name);
        const WaveData wave = loadWave(row.name);
        // 2^13 is 8192 samples, which still fits into the shortest tone (8551). A bin is then
        // about 5.4 Hz wide.
        const Spectrum s = spectrumOf(wave.samples, 0, 13, kSampleRate);
        const double fundamentalHz = kSampleRate / row.periodSamples;
        // 2.5 times the fundamental takes in the fundamental but stops short of the third
        // harmonic, the next one in a wave with odd harmonics only.
        EXPECT_LT(s.shareBetween(0.0, 2.5 * fundamentalHz), 0.01) << "fundamental almost absent";
        EXPECT_GT(s.shareBetween(1500.0, 7000.0), 0.85);
        EXPECT_NEAR(s.strongestHz(), 4000.0, 700.0);
        EXPECT_NEAR(s.centroidHz(), 4000.0, 800.0);
    }
}

TEST(ToneSounds, HoldFullLevelFromFirstToLastSample)
{
    // Rounded up to whole periods below: for 120 samples, 441 / 120 is 3, plus 1 makes 4 periods
    // or 480 samples.
    constexpr std::size_t kTenMs = 441;
    for (const ToneRow& row : kTones) {
        SCOPED_TRACE(row.name);
        const WaveData wave = loadWave(row.name);
        const double overall = rmsDbfs(wave.samples);
        // A whole number of periods at each end, so the level compares fairly.
        const std::size_t span = (kTenMs / std::size_t(row.periodSamples) + 1) * std::size_t(row.periodSamples);
        EXPECT_NEAR(rmsDbfs(wave.samples, 0, span), overall, 0.5);
        EXPECT_NEAR(rmsDbfs(wave.samples, wave.samples.size() - span, wave.samples.size()), overall, 0.5);
    }
}

TEST(BuzzerSound, RepeatsEvery856SamplesWithAlternateBurstsDiffering)
{
    const WaveData wave = loadWave("BZZZ");
    // Drops 0.1 s at each end, more than the quiet lead-in and tail, so that only the steady buzz
    // is correlated.
    const std::vector<double> body(wave.samples.begin() + 4410, wave.samples.end() - 4410);
    // The search range leaves out both the half period, 428, and the double period, 1712.
    EXPECT_EQ(bestPeriod(body, 600, 1100), 856);
    EXPECT_GT(autocorrelation(body, 856), 0.99);
    const double halfPeriod = autocorrelation(body, 428);
    EXPECT_GT(halfPeriod, 0.5) << "bursts every 428 samples";
    EXPECT_LT(halfPeriod, autocorrelation(body, 856) - 0.02) << "alternate bursts alike";
}

TEST(BuzzerSound, RingsBetweenTwoAndFiveKilohertz)
{
    const WaveData wave = loadWave("BZZZ");
    // Starts about 0.19 s in, past the lead-in, and takes 2^15 = 32768 samples.
    const Spectrum s = spectrumOf(wave.samples, 8192, 15, kSampleRate);
    EXPECT_GT(s.shareBetween(2000.0, 5000.0), 0.75);
    EXPECT_NEAR(s.strongestHz(), 4600.0, 300.0);
}

TEST(BuzzerSound, StartsAfterQuietLeadInAndStopsBeforeTheEnd)
{
    const WaveData wave = loadWave("BZZZ");
    const std::vector<double>& x = wave.samples;
    constexpr double kAudible = 0.003;  // about -50 dBFS
    std::size_t first = 0;
    while (std::fabs(x[first]) < kAudible)
        ++first;
    std::size_t last = x.size() - 1;
    while (std::fabs(x[last]) < kAudible)
        --last;
    EXPECT_NEAR(double(first) / kSampleRate, 0.045, 0.005);
    EXPECT_NEAR(double(x.size() - 1 - last) / kSampleRate, 0.033, 0.005);
    // Far below the audible threshold, so the lead-in has to be near silence and not merely under
    // 0.003.
    EXPECT_LT(rmsDbfs(x, 0, first), -70.0);

    // A steady level: every full cycle between carries the same energy.
    const double overall = rmsDbfs(x, first, first + 856 * 100);
    // Measures one cycle in seven, and stops a cycle early so that the dying end of the sound is
    // not counted.
    for (std::size_t begin = first; begin + 856 < last - 856; begin += 856 * 7)
        EXPECT_NEAR(rmsDbfs(x, begin, begin + 856), overall, 0.5) << "cycle at " << begin;
}

}  // namespace
