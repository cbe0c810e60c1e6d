#include "dsp/Cascade.h"

#include "dsp/CascadeFast.h"

namespace dsp {
namespace fast {

namespace {

// Frames that go through the oracle after a non-finite cascade output, before
// the fast loop takes over again: a stream of such outputs costs what the
// oracle costs, not a restart of the fast loop's pipeline per frame.
constexpr int kOracleFrames = 64;

// Frames one band runner call takes at most, so that its step count (frames
// plus active bands) stays far from the limit of an int.
constexpr int kMaxRunFrames = 1 << 24;

}  // namespace

Kernel bestKernel() {
#if defined(__SSE2__)
    if (fmaAvailable()) return Kernel::fma;
    return avxAvailable() ? Kernel::avx : Kernel::sse2;
#else
    return Kernel::portable;
#endif
}

void processCascadeWith(Kernel kernel, CascadeState& state, const CascadeInput& input, const float* const* inputs,
                        float* const* outputs, FrameRange range, bool replacing) {
    if (kernel == Kernel::fma && !fmaAvailable()) kernel = Kernel::avx;
    if (kernel == Kernel::avx && !avxAvailable()) kernel = Kernel::sse2;
    const int end = range.first + range.count;
    for (int first = range.first; first < end;) {
        const FrameRange run{first, end - first < kMaxRunFrames ? end - first : kMaxRunFrames, range.blockFrames};
        int done = -1;
        switch (kernel) {
            case Kernel::fma:
                done = runBandsFma(state, input, inputs, outputs, run, replacing);
                break;
            case Kernel::avx:
                done = runBandsAvx(state, input, inputs, outputs, run, replacing);
                break;
            case Kernel::sse2:
                done = runBandsSse2(state, input, inputs, outputs, run, replacing);
                break;
            case Kernel::portable:
                done = runBandsPortable(state, input, inputs, outputs, run, replacing);
                break;
        }
        if (done < 0) {
            first += run.count;
            continue;
        }
        // The oracle clears the histories after a frame whose cascade output
        // is not finite. Outputs are written only up to that frame, so the
        // inputs after it are still there even when they share the buffers.
        state.clearHistories();
        first += done;
        const int oracle = end - first < kOracleFrames ? end - first : kOracleFrames;
        processCascadeReference(state, input, inputs, outputs, FrameRange{first, oracle, range.blockFrames}, replacing);
        first += oracle;
    }
}

}  // namespace fast

void processCascade(CascadeState& state, const CascadeInput& input, const float* const* inputs, float* const* outputs,
                    FrameRange range, bool replacing) {
    fast::processCascadeWith(fast::bestKernel(), state, input, inputs, outputs, range, replacing);
}

}  // namespace dsp
