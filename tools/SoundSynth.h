#pragma once

#include <cstdint>
#include <string>
#include <vector>

// What a tone sound must measure like.
struct ToneSound {
    std::string name;   // resource name, also the file's base name
    int samples;        // length of the data
    int periodSamples;  // one cycle of the tone
    double rmsDbfs;
    double peakDbfs;
};

// What the buzzer must measure like.
struct BuzzerSound {
    std::string name;
    int samples;
    int burstSpacing;     // samples from one burst to the next
    int leadingSilence;   // samples of near-silence before the first burst
    int trailingSilence;  // samples of near-silence after the last burst has rung out
    double rmsDbfs;
    double peakDbfs;
};

const std::vector<ToneSound>& toneSounds();
const BuzzerSound& buzzerSound();

// A steady buzzer tone: odd harmonics of the period shaped by a resonance near 4 kHz.
std::vector<std::int16_t> synthesiseTone(const ToneSound& tone);

// Bursts of high ringing, alternate bursts slightly different.
std::vector<std::int16_t> synthesiseBuzzer(const BuzzerSound& buzzer);
