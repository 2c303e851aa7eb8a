/*
 * Measures sampled signals, both directly (level, peak, likeness to a shifted copy) and by
 * frequency. spectrumOf windows a stretch of samples, transforms it in place with the local fft
 * and keeps the power of the lower half of the bins. The Spectrum methods then turn bin numbers
 * into hertz through binHz. Callers choose ranges and lags that lie inside the samples.
 */
#include "SignalMeasures.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>

double rmsDbfs(const std::vector<double>& x, std::size_t begin, std::size_t end)
{
    double sum = 0.0;
    for (std::size_t i = begin; i < end; ++i)
        sum += x[i] * x[i];
    return 10.0 * std::log10(std::max(sum / double(end - begin), 1e-30));
}

double rmsDbfs(const std::vector<double>& x)
{
    return rmsDbfs(x, 0, x.size());
}

double peakDbfs(const std::vector<double>& x)
{
    double peak = 0.0;
    for (double v : x)
        peak = std::max(peak, std::fabs(v));
    return 20.0 * std::log10(peak);
}

// Each side of the overlap has its own energy sum, so a change of level between them does not
// lower the result. The lag must be shorter than the signal.
double autocorrelation(const std::vector<double>& x, int lag)
{
    double cross = 0.0;
    double energyA = 0.0;
    double energyB = 0.0;
    for (std::size_t i = 0; i + std::size_t(lag) < x.size(); ++i) {
        cross += x[i] * x[i + std::size_t(lag)];
        energyA += x[i] * x[i];
        energyB += x[i + std::size_t(lag)] * x[i + std::size_t(lag)];
    }
    return cross / std::sqrt(energyA * energyB);
}

int bestPeriod(const std::vector<double>& x, int minLag, int maxLag)
{
    int best = minLag;
    // Correlations lie between -1 and 1, so the first one replaces this start value. On a tie the
    // shorter lag stays.
    double bestValue = -2.0;
    for (int lag = minLag; lag <= maxLag; ++lag) {
        const double v = autocorrelation(x, lag);
        if (v > bestValue) {
            bestValue = v;
            best = lag;
        }
    }
    return best;
}

namespace {

// Radix-2 transform in place; the length must be a power of two.
void fft(std::vector<std::complex<double>>& a)
{
    const std::size_t n = a.size();
    // Puts the input in bit-reversed order. j counts up from the top bit: for n = 8, i = 1, 2, 3
    // gives j = 4, 2, 6. Swapping only when i < j keeps a pair from being swapped back.
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j)
            std::swap(a[i], a[j]);
    }
    for (std::size_t len = 2; len <= n; len <<= 1) {
        const double angle = -2.0 * std::numbers::pi / double(len);
        const std::complex<double> step(std::cos(angle), std::sin(angle));
        for (std::size_t i = 0; i < n; i += len) {
            std::complex<double> w(1.0, 0.0);
            for (std::size_t k = 0; k < len / 2; ++k) {
                const std::complex<double> u = a[i + k];
                const std::complex<double> v = a[i + k + len / 2] * w;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
                w *= step;
            }
        }
    }
}

}  // namespace

Spectrum spectrumOf(const std::vector<double>& x, std::size_t begin, int log2Length, double sampleRate)
{
    const std::size_t n = std::size_t(1) << log2Length;
    std::vector<std::complex<double>> a(n);
    for (std::size_t i = 0; i < n; ++i) {
        const double window = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * double(i) / double(n));
        a[i] = x[begin + i] * window;
    }
    fft(a);
    Spectrum s{sampleRate / double(n), std::vector<double>(n / 2)};
    // The input is real, so the upper half would only mirror these bins.
    for (std::size_t i = 0; i < n / 2; ++i)
        s.power[i] = std::norm(a[i]);
    return s;
}

double Spectrum::shareBetween(double loHz, double hiHz) const
{
    double inside = 0.0;
    double total = 0.0;
    for (std::size_t i = 0; i < power.size(); ++i) {
        total += power[i];
        const double f = double(i) * binHz;
        // Both bounds are inclusive.
        if (f >= loHz && f <= hiHz)
            inside += power[i];
    }
    return inside / total;
}

double Spectrum::centroidHz() const
{
    double weighted = 0.0;
    double total = 0.0;
    for (std::size_t i = 0; i < power.size(); ++i) {
        weighted += power[i] * double(i) * binHz;
        total += power[i];
    }
    return weighted / total;
}

double Spectrum::strongestHz() const
{
    return double(std::max_element(power.begin(), power.end()) - power.begin()) * binHz;
}
