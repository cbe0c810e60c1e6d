// Biquad design by the Audio EQ Cookbook formulas: band 1 a low shelf, bands
// 2..9 peaking, band 10 a high shelf, all with alpha taken from Q. Every design
// value and coefficient is stored as a float; expressions run in double.
#pragma once

#include "dsp/CoefficientSet.h"

namespace dsp {

// Design values of one band, each held as a float.
struct BandDesignValues {
    float f;      // Hz, after the limit below half the sample rate
    float q;      // the filter's Q
    float db;     // gain in dB
    float a;      // the cookbook's A = 10^(dB/40)
    float w0;     // radians per sample
    float alpha;  // sin(w0) / (2 Q)
};

// A band never goes up to half the sample rate: above this fraction of fs its
// design frequency is held, so every band stays stable at every sample rate.
// At 44.1 kHz and above the Freq range (21 kHz at most) never reaches it.
constexpr double kMaxDesignFraction = 0.49;

BandDesignValues designValues(float gain, float width, float freq, float sampleRate);

enum class BandShape { lowShelf, peak, highShelf };
BandShape shapeOfBand(int band);

// Writes entry `band` of every array of `out`.
void designBand(BandShape shape, const BandDesignValues& v, int band, CoefficientSet& out);

// All ten bands from the working values and the sample rate.
void designBands(const BandParameters& params, float sampleRate, CoefficientSet& out);

// designBands with memory: a band whose gain, width, freq and sample rate are
// bit for bit those of the previous call keeps its coefficients, so an update
// that changes one band (or none) designs only what changed. The result equals
// designBands exactly. Not thread-safe: one caller at a time.
class BandDesignCache {
public:
    void design(const BandParameters& params, float sampleRate, CoefficientSet& out);

private:
    bool valid[kBandSlots] = {};
    float inputs[kBandSlots][4] = {};
    CoefficientSet last{};
};

// The linear output gain 10^e for an Outgain value, with e as a float.
float outgainTarget(float outgain);

}  // namespace dsp
