#pragma once

#include <vector>

double rmsDbfs(const std::vector<double>& x, std::size_t begin, std::size_t end);
double rmsDbfs(const std::vector<double>& x);
double peakDbfs(const std::vector<double>& x);

// Normalised autocorrelation of x at the given lag (1 = repeats exactly).
double autocorrelation(const std::vector<double>& x, int lag);

// The lag in [minLag, maxLag] with the highest autocorrelation.
int bestPeriod(const std::vector<double>& x, int minLag, int maxLag);

// Power spectrum of a Hann-windowed stretch of 2^k samples starting at begin.
struct Spectrum {
    double binHz;
    std::vector<double> power;

    double shareBetween(double loHz, double hiHz) const;
    double centroidHz() const;
    double strongestHz() const;
};
Spectrum spectrumOf(const std::vector<double>& x, std::size_t begin, int log2Length, double sampleRate);
