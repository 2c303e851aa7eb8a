/*
 * Synthesises short tones and a buzzer as 16-bit samples, aimed at a given RMS and peak level.
 * Both synthesisers work alike: the gap between peak and RMS gives a target crest factor, fitCrest
 * renders the sound repeatedly to find the one parameter that comes closest to it (resonance
 * quality for a tone, decay time for the buzzer), and toPcm then sets the level. This order works
 * because scaling leaves the crest factor unchanged. The buzzer gets its hiss last, in sample
 * units.
 */
#include "tools/SoundSynth.h"

#include "tools/DetMath.h"
#include "tools/SeededRandom.h"
#include "tools/WaveFile.h"

#include <cmath>
#include <complex>
#include <functional>

namespace {

using detmath::kPi;

constexpr double kFullScale = 32768.0;
constexpr double kToneResonanceHz = 4000.0;
constexpr double kHighestHarmonicHz = 20000.0;
constexpr double kQualityLow = 0.3;
constexpr double kQualityHigh = 30.0;

// The buzzer's ringing: a strong mode and two weaker ones below it.
struct RingingMode {
    double hz;
    double amplitude;
    double phase;
};
constexpr RingingMode kBurstModes[] = {
    {4600.0, 1.00, 0.0},
    {3350.0, 0.45, 1.1},
    {2450.0, 0.22, 2.3},
};
// The second burst of each pair rings a little lower and softer.
constexpr double kAlternateDetune = 0.99;
constexpr double kAlternateLevel = 0.9;
// How long a burst is heard before it has rung down into the hiss.
constexpr int kAudibleBurstSamples = 240;
constexpr double kDecayLowMs = 0.05;
constexpr double kDecayHighMs = 5.0;
constexpr double kBackgroundNoiseLsb = 1.2;
constexpr std::uint64_t kBuzzerNoiseSeed = 0x42555A5A;

// The constant is ln 10, so -20 dB gives 0.1 and 6 dB about 2.
double dbToLinear(double db)
{
    return detmath::exp(db / 20.0 * 2.302585092994046);
}

// ln(a / b) by bisection on detmath::exp; only used for search ranges.
double logRatio(double a, double b)
{
    // The answer must lie within these bounds; the search ranges used here have a ratio of 100,
    // whose logarithm is about 4.6.
    double lo = -50.0;
    double hi = 50.0;
    for (int i = 0; i < 200; ++i) {
        const double m = 0.5 * (lo + hi);
        if (b * detmath::exp(m) < a)
            lo = m;
        else
            hi = m;
    }
    return 0.5 * (lo + hi);
}

double rmsOf(const std::vector<double>& x)
{
    double sum = 0.0;
    for (double v : x)
        sum += v * v;
    return std::sqrt(sum / double(x.size()));
}

double peakOf(const std::vector<double>& x)
{
    double peak = 0.0;
    for (double v : x)
        peak = std::fmax(peak, std::fabs(v));
    return peak;
}

// Peak over RMS: 1 for a constant level, larger for spikier signals. The signal must not be all
// silence, as its RMS would be zero.
double crestOf(const std::vector<double>& x)
{
    return peakOf(x) / rmsOf(x);
}

// Finds the parameter in [lo, hi] whose crest factor is closest to the target:
// a coarse scan on a log scale, then bisection within the bracket that crosses it.
double fitCrest(double lo, double hi, double targetCrest, const std::function<std::vector<double>(double)>& render)
{
    constexpr int kScanSteps = 48;
    constexpr int kBisections = 40;
    const auto errorAt = [&](double p) { return crestOf(render(p)) - targetCrest; };
    double previous = lo;
    double previousError = errorAt(lo);
    double best = lo;
    double bestError = std::fabs(previousError);
    for (int i = 1; i <= kScanSteps; ++i) {
        // Steps grow by a constant factor: from 0.3 to 30, step 24 of 48 lands on 3.
        const double p = lo * detmath::exp(double(i) / kScanSteps * logRatio(hi, lo));
        const double error = errorAt(p);
        // Only the first crossing from lo is refined. Remembering which side the lower end was on
        // lets the bisection work whether the crest rises or falls with the parameter.
        if ((error > 0) != (previousError > 0)) {
            double a = previous;
            double b = p;
            const bool aAbove = previousError > 0;
            for (int j = 0; j < kBisections; ++j) {
                // The geometric mean is the midpoint on a log scale, so both bounds must be above
                // zero.
                const double m = std::sqrt(a * b);
                if ((errorAt(m) > 0) == aAbove)
                    a = m;
                else
                    b = m;
            }
            return std::sqrt(a * b);
        }
        if (std::fabs(error) < bestError) {
            best = p;
            bestError = std::fabs(error);
        }
        previous = p;
        previousError = error;
    }
    // No crossing was found between the scanned points, so the closest of them is returned rather
    // than an error.
    return best;
}

// Scales to the RMS target and rounds; the rounding barely moves the level.
std::vector<std::int16_t> toPcm(const std::vector<double>& x, double rmsDbfs)
{
    // Full scale is 0 dBFS, so a target of -20 dBFS means an RMS of 3276.8.
    const double gain = dbToLinear(rmsDbfs) * kFullScale / rmsOf(x);
    std::vector<std::int16_t> pcm(x.size());
    for (std::size_t i = 0; i < x.size(); ++i) {
        const double v = std::nearbyint(x[i] * gain);
        pcm[i] = std::int16_t(detmath::clamp(v, -32768.0, 32767.0));
    }
    return pcm;
}

// Two cascaded band-pass resonances, the buzzer's membrane and its cavity.
std::complex<double> resonance(double hz, double quality)
{
    // At the resonance u is 1 and the gain is 1 whatever the quality; a higher quality narrows the
    // band around it. Half that frequency at quality 1 passes about 0.31 after both sections.
    const double u = hz / kToneResonanceHz;
    const std::complex<double> section(0.0, u / quality);
    const std::complex<double> band = section / std::complex<double>(1.0 - u * u, u / quality);
    return band * band;
}

std::vector<double> renderTone(const ToneSound& tone, double quality)
{
    const double fundamentalHz = double(kWaveSampleRate) / tone.periodSamples;
    std::vector<double> cycle(std::size_t(tone.periodSamples), 0.0);
    // A square wave has only odd harmonics, each with 1/k of the amplitude; the limit drops those
    // at or above 20 kHz.
    for (int k = 1; k * fundamentalHz < kHighestHarmonicHz; k += 2) {
        const std::complex<double> h = resonance(k * fundamentalHz, quality);
        const double amplitude = std::sqrt(std::norm(h)) / k;  // square wave through the resonance
        const double phase = detmath::atan2(h.imag(), h.real());
        for (int n = 0; n < tone.periodSamples; ++n)
            cycle[std::size_t(n)] += amplitude * detmath::sin(2.0 * kPi * k * n / tone.periodSamples + phase);
    }
    std::vector<double> x(std::size_t(tone.samples));
    // Each harmonic fits a whole number of waves into the period, so one cycle repeats without a
    // seam; the last repeat may be cut short.
    for (int n = 0; n < tone.samples; ++n)
        x[std::size_t(n)] = cycle[std::size_t(n % tone.periodSamples)];
    return x;
}

// t counts samples from the burst's start; after decaySamples the envelope is down to 1/e, about
// 0.37 of its level.
double burstValue(int t, bool alternate, double decaySamples)
{
    const double detune = alternate ? kAlternateDetune : 1.0;
    const double level = alternate ? kAlternateLevel : 1.0;
    const double envelope = level * detmath::exp(-t / decaySamples);
    double v = 0.0;
    for (const RingingMode& mode : kBurstModes)
        v += mode.amplitude * detmath::sin(2.0 * kPi * mode.hz * detune * t / kWaveSampleRate + mode.phase);
    return envelope * v;
}

std::vector<double> renderBuzzer(const BuzzerSound& buzzer, double decayMs)
{
    const double decaySamples = decayMs * kWaveSampleRate / 1000.0;
    const int ringSamples = buzzer.burstSpacing;  // each burst has died away before the next
    // A burst may start no later than this, so that its audible part ends before the trailing
    // silence.
    const int lastStart = buzzer.samples - buzzer.trailingSilence - kAudibleBurstSamples;
    std::vector<double> x(std::size_t(buzzer.samples), 0.0);
    int burst = 0;
    for (int start = buzzer.leadingSilence; start <= lastStart; start += buzzer.burstSpacing, ++burst) {
        for (int t = 0; t < ringSamples && start + t < buzzer.samples; ++t)
            x[std::size_t(start + t)] += burstValue(t, burst % 2 == 1, decaySamples);
    }
    return x;
}

}  // namespace

const std::vector<ToneSound>& toneSounds()
{
    static const std::vector<ToneSound> kTones = {
        {"BEEP1", 8812, 120, -20.1, -11.2},
        {"BEEP2", 9033, 140, -20.5, -11.9},
        {"BEEP3", 9067, 160, -20.5, -12.7},
        {"BEEP4", 8551, 212, -23.1, -13.4},
    };
    return kTones;
}

const BuzzerSound& buzzerSound()
{
    static const BuzzerSound kBuzzer = {"BZZZ", 105690, 428, 1985, 1455, -35.1, -21.3};
    return kBuzzer;
}

std::vector<std::int16_t> synthesiseTone(const ToneSound& tone)
{
    // A peak 20 dB above the RMS asks for a crest factor of 10.
    const double targetCrest = dbToLinear(tone.peakDbfs - tone.rmsDbfs);
    const double quality =
        fitCrest(kQualityLow, kQualityHigh, targetCrest, [&](double q) { return renderTone(tone, q); });
    return toPcm(renderTone(tone, quality), tone.rmsDbfs);
}

std::vector<std::int16_t> synthesiseBuzzer(const BuzzerSound& buzzer)
{
    const double targetCrest = dbToLinear(buzzer.peakDbfs - buzzer.rmsDbfs);
    const double decayMs =
        fitCrest(kDecayLowMs, kDecayHighMs, targetCrest, [&](double ms) { return renderBuzzer(buzzer, ms); });
    std::vector<std::int16_t> pcm = toPcm(renderBuzzer(buzzer, decayMs), buzzer.rmsDbfs);
    // A faint hiss, as any recording has, so the quiet ends are near-silent rather than dead.
    SeededRandom random(kBuzzerNoiseSeed);
    for (std::int16_t& s : pcm) {
        // Two uniform draws make a triangular spread about zero, at most 1.2 steps wide each way,
        // so rounding yields -1, 0 or 1 and leaves about two thirds of the samples unchanged. It
        // is added after toPcm, whose gain would otherwise scale it.
        const double hiss = (random.uniform() + random.uniform() - 1.0) * kBackgroundNoiseLsb;
        s = std::int16_t(detmath::clamp(s + std::nearbyint(hiss), -32768.0, 32767.0));
    }
    return pcm;
}
