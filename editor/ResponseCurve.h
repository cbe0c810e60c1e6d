// The combined magnitude response of the ten bands and the output gain on the
// curve view's grid: 249 frequencies from 20 Hz, 1100^(1/249) apart, as
// vertical pixel offsets from the view's centre row (two pixels per dB,
// positive downwards).
#pragma once

namespace editor {

constexpr int kCurvePoints = 249;

// Coefficient arrays indexed by band number 1..10 (a0 is not used: the
// denominators use the normalised form), the Outgain value and the sample
// rate the editor read when it opened.
struct CurveInput {
    const float* a1;
    const float* a2;
    const float* b0;
    const float* b1;
    const float* b2;
    float outgain;
    float sampleRate;
};

void computeCurvePoints(const CurveInput& input, float (&values)[kCurvePoints]);

}  // namespace editor
