#pragma once

#include "dsp/ParameterMapping.h"

namespace dsp {

// One complete set of band coefficients, indexed by band number 1..10.
// a0 is kept unnormalised; the other five are already divided by it, so band b
// computes y = b0*x + b1*x1 + b2*x2 - a1*y1 - a2*y2.
struct CoefficientSet {
    float a0[kBandSlots];
    float a1[kBandSlots];
    float a2[kBandSlots];
    float b0[kBandSlots];
    float b1[kBandSlots];
    float b2[kBandSlots];
};

// The working values the design reads, indexed by band number 1..10.
struct BandParameters {
    float gain[kBandSlots];
    float width[kBandSlots];
    float freq[kBandSlots];
};

}  // namespace dsp
