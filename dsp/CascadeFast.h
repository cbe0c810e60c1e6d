// The ten bands of the cascade run in skewed order, and the implementations
// of it that processCascade chooses from.
//
// The straightforward loop takes each frame through band 1, then band 2, and
// so on: every band waits for the rounding of the one before it, so a frame
// costs ten times the latency of one biquad. Here, at step t the k-th active
// band works on frame t - k. Its input (frame t - k of the band before) was
// made at step t - 1, so the bands of one step do not depend on each other and
// the processor overlaps them. Left and right share the two lanes of one
// double vector (with AVX, two bands share one vector of four). Each frame's
// gain, meter and output are done in the step that brings it out of the last
// band. Every sum is formed in double in the straightforward loop's order and
// every node sample is rounded to float where it rounds, so the results are
// the same bit for bit; the tests in tests/dsp/cascade_equivalence_test.cpp
// hold every kernel to that.
#pragma once

#include "dsp/Cascade.h"

namespace dsp {
namespace fast {

enum class Kernel {
    portable,  // plain doubles, for any target
    sse2,      // both channels in one 128-bit vector (every x86-64)
    avx,       // SSE2, with two bands in one 256-bit vector in the steady loop
    fma,       // avx, with 9 or 10 active bands in a register-resident loop with fused multiply-add (x86-64)
};

// Whether this build and this processor can run the AVX kernel, and the fma one.
bool avxAvailable();
bool fmaAvailable();

// The kernel processCascade uses on this machine.
Kernel bestKernel();

// Processes the frames of `range` as processCascade does, up to and including
// the first frame whose cascade output is not finite, and returns the frames
// done then (the caller clears the histories after that frame, as the oracle
// does), or -1 when every frame was processed.
int runBandsPortable(CascadeState& state, const CascadeInput& input, const float* const* inputs, float* const* outputs,
                     FrameRange range, bool replacing);
int runBandsSse2(CascadeState& state, const CascadeInput& input, const float* const* inputs, float* const* outputs,
                 FrameRange range, bool replacing);
int runBandsAvx(CascadeState& state, const CascadeInput& input, const float* const* inputs, float* const* outputs,
                FrameRange range, bool replacing);
int runBandsFma(CascadeState& state, const CascadeInput& input, const float* const* inputs, float* const* outputs,
                FrameRange range, bool replacing);

// processCascade with a chosen kernel; a kernel this build or processor lacks
// falls back to one it has.
void processCascadeWith(Kernel kernel, CascadeState& state, const CascadeInput& input, const float* const* inputs,
                        float* const* outputs, FrameRange range, bool replacing);

}  // namespace fast
}  // namespace dsp
