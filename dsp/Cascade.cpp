#include "dsp/Cascade.h"

#include <cmath>

#include "dsp/CascadeFast.h"

namespace dsp {
namespace fast {

namespace {

// Gain smoothing, meter and output of frames [first, first + n) from their
// node-10 samples: the same serial steps as the oracle's, which stays the
// definition. Stops after the first frame whose node 10 is not finite and
// returns the frames done then, or -1 when every node 10 was finite.
int finishFrames(CascadeState& s, const CascadeInput& in, const float* node10, float* const* outputs, int first, int n,
                 bool replacing) {
    const double target = in.targetGain;
    float* outL = outputs[0] + first;
    float* outR = outputs[1] + first;
    for (int f = 0; f < n; ++f) {
        const float yL = node10[2 * f], yR = node10[2 * f + 1];
        const double g = s.currentGain;
        s.currentGain = static_cast<float>(g + ((target - g) * static_cast<double>(s.timeStep)) * kSmoothingRate);
        if (!std::isfinite(s.currentGain)) s.currentGain = in.targetGain;

        const double scaledL = static_cast<double>(s.currentGain) * yL;
        const double scaledR = static_cast<double>(s.currentGain) * yR;
        s.meter.feed(static_cast<float>(scaledL));
        s.meter.feed(static_cast<float>(scaledR));
        if (replacing) {
            outL[f] = static_cast<float>(scaledL);
            outR[f] = static_cast<float>(scaledR);
        } else {
            outL[f] = static_cast<float>(static_cast<double>(outL[f]) + scaledL);
            outR[f] = static_cast<float>(static_cast<double>(outR[f]) + scaledR);
        }
        if (!std::isfinite(yL) || !std::isfinite(yR)) return f + 1;
    }
    return -1;
}

}  // namespace

Kernel bestKernel() {
#if defined(__SSE2__)
    return Kernel::sse2;
#else
    return Kernel::portable;
#endif
}

void processCascadeWith(Kernel kernel, CascadeState& state, const CascadeInput& input, const float* const* inputs,
                        float* const* outputs, FrameRange range, bool replacing) {
    float node10[2 * kChunkFrames];
    const int end = range.first + range.count;
    for (int first = range.first; first < end; first += kChunkFrames) {
        const int n = end - first < kChunkFrames ? end - first : kChunkFrames;
        const FrameRange chunk{first, n, range.blockFrames};
        // All inputs of the chunk are read before any of its outputs is
        // written, so inputs and outputs may be the same buffers.
        if (kernel == Kernel::sse2)
            runBandsSse2(state, input, inputs, chunk, node10);
        else
            runBandsPortable(state, input, inputs, chunk, node10);
        const int done = finishFrames(state, input, node10, outputs, first, n, replacing);
        if (done >= 0) {
            // A non-finite cascade output clears the histories after its
            // frame; the rest of the chunk is rare and goes through the oracle,
            // so that a stream of them costs no more than the oracle does.
            state.clearHistories();
            if (done < n)
                processCascadeReference(state, input, inputs, outputs,
                                        FrameRange{first + done, n - done, range.blockFrames}, replacing);
        }
    }
}

}  // namespace fast

void processCascade(CascadeState& state, const CascadeInput& input, const float* const* inputs, float* const* outputs,
                    FrameRange range, bool replacing) {
    fast::processCascadeWith(fast::bestKernel(), state, input, inputs, outputs, range, replacing);
}

}  // namespace dsp
