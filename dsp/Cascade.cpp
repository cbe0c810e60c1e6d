#include "dsp/Cascade.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "dsp/CascadeFast.h"

namespace dsp {
namespace fast {

namespace {

// The gain smoothing step, as the oracle takes it.
inline float smoothedGain(float current, double target, float timeStep, float targetGain) {
    const double g = current;
    const auto next = static_cast<float>(g + ((target - g) * static_cast<double>(timeStep)) * kSmoothingRate);
    return std::isfinite(next) ? next : targetGain;
}

bool sameBits(float a, float b) {
    uint32_t x, y;
    std::memcpy(&x, &a, sizeof x);
    std::memcpy(&y, &b, sizeof y);
    return x == y;
}

// Gain smoothing, meter and output of frames [first, first + n) from their
// node-10 samples: the same serial steps as the oracle's, which stays the
// definition. Gain and meter live in locals, which the output stores cannot
// alias. Once the gain has reached the fixed point of its step it stays there,
// and the loop skips the step. Stops after the first frame whose node 10 is not
// finite and returns the frames done then, or -1 when every node 10 was finite.
template <bool kSettled>
int finishFrames(CascadeState& s, const CascadeInput& in, const float* node10, float* const* outputs, int first, int n,
                 bool replacing) {
    const double target = in.targetGain;
    const float timeStep = s.timeStep;
    float gain = s.currentGain;
    LevelMeter meter = s.meter;
    float* outL = outputs[0] + first;
    float* outR = outputs[1] + first;
    int done = -1;
    for (int f = 0; f < n; ++f) {
        const float yL = node10[2 * f], yR = node10[2 * f + 1];
        if (!kSettled) gain = smoothedGain(gain, target, timeStep, in.targetGain);
        const double scaledL = static_cast<double>(gain) * yL;
        const double scaledR = static_cast<double>(gain) * yR;
        meter.feed(static_cast<float>(scaledL));
        meter.feed(static_cast<float>(scaledR));
        if (replacing) {
            outL[f] = static_cast<float>(scaledL);
            outR[f] = static_cast<float>(scaledR);
        } else {
            outL[f] = static_cast<float>(static_cast<double>(outL[f]) + scaledL);
            outR[f] = static_cast<float>(static_cast<double>(outR[f]) + scaledR);
        }
        if (!std::isfinite(yL) || !std::isfinite(yR)) {
            done = f + 1;
            break;
        }
    }
    s.currentGain = gain;
    s.meter = meter;
    return done;
}

int finishFrames(CascadeState& s, const CascadeInput& in, const float* node10, float* const* outputs, int first, int n,
                 bool replacing) {
    const float g = s.currentGain;
    if (sameBits(smoothedGain(g, in.targetGain, s.timeStep, in.targetGain), g))
        return finishFrames<true>(s, in, node10, outputs, first, n, replacing);
    return finishFrames<false>(s, in, node10, outputs, first, n, replacing);
}

}  // namespace

Kernel bestKernel() {
#if defined(__SSE2__)
    return avxAvailable() ? Kernel::avx : Kernel::sse2;
#else
    return Kernel::portable;
#endif
}

void processCascadeWith(Kernel kernel, CascadeState& state, const CascadeInput& input, const float* const* inputs,
                        float* const* outputs, FrameRange range, bool replacing) {
    if (kernel == Kernel::avx && !avxAvailable()) kernel = Kernel::sse2;
    float node10[2 * kChunkFrames];
    const int end = range.first + range.count;
    for (int first = range.first; first < end; first += kChunkFrames) {
        const int n = end - first < kChunkFrames ? end - first : kChunkFrames;
        const FrameRange chunk{first, n, range.blockFrames};
        // All inputs of the chunk are read before any of its outputs is
        // written, so inputs and outputs may be the same buffers.
        switch (kernel) {
            case Kernel::avx:
                runBandsAvx(state, input, inputs, chunk, node10);
                break;
            case Kernel::sse2:
                runBandsSse2(state, input, inputs, chunk, node10);
                break;
            case Kernel::portable:
                runBandsPortable(state, input, inputs, chunk, node10);
                break;
        }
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
