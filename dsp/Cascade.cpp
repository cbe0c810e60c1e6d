#include "dsp/Cascade.h"

namespace dsp {

void processCascade(CascadeState& state, const CascadeInput& input, const float* const* inputs,
                    float* const* outputs, FrameRange range, bool replacing) {
    processCascadeReference(state, input, inputs, outputs, range, replacing);
}

}  // namespace dsp
