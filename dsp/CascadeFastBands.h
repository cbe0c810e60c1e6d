// The skewed band runner, written once over a left/right pair type so that the
// portable and the SSE2 kernels are the same algorithm. Included only by the
// kernels' source files.
//
// Only the active bands take part: a bypassed band's node equals the node
// before it from the run's first frame on, so it costs nothing in the loop and
// its histories are derived at the end. The j-th active band (j = 1..m) keeps
// the last two samples of its own node (out1, out2) and the feed-forward part
// b2*x2 + b1*x1 of its next frame, formed as soon as x1 is known; slot 0 holds
// node 0. At step t band j works on frame t - j: its input x is slot j-1's
// newest sample, and x1 for its next frame is slot j-1's one before, except on
// the band's first frame, whose x1 is the history of the band's own input node.
#pragma once

#include "dsp/CascadeFast.h"

namespace dsp {
namespace fast {

#if defined(__GNUC__)
#define XAVO_UNROLL _Pragma("GCC unroll 16")
#define XAVO_NOINLINE __attribute__((noinline))
#else
#define XAVO_UNROLL
#define XAVO_NOINLINE
#endif

template <class P>
struct BandChain {
    using V = typename P::V;
    int m = 0;             // active bands
    int band[kBandSlots];  // band number of the j-th active band
    V b0[kBandSlots], b1[kBandSlots], b2[kBandSlots], a1[kBandSlots], a2[kBandSlots];
    V out1[kBandSlots], out2[kBandSlots];  // slot j's node: newest sample, the one before
    V part[kBandSlots];                    // b2*x2 + b1*x1 of band j's next frame
    V startIn1[kBandSlots];                // band j's input node on the frame before the run
};

// Where the frames of a run come from and the node-10 samples go.
struct RunFrames {
    const float* left;  // input of frame 0 of the run
    const float* right;
    int offsetParity;  // parity of blockFrames - 1 - first
    float* node10;     // two floats per frame
};

// The offset of frame f of the run: 1e-12 when blockFrames - 1 - (first + f)
// is odd.
inline float offsetOf(const RunFrames& r, int f) { return ((r.offsetParity ^ f) & 1) ? kDenormalOffset : 0.0f; }

// One band's frame: y = ((b2*x2 + b1*x1) + b0*x) - a1*y1 - a2*y2 with the
// products and sums in double and y rounded to float; then the part of its
// next frame. Coefficients stand first in every product, as in the oracle.
template <class P>
inline void bandFrame(typename P::V b0, typename P::V b1, typename P::V b2, typename P::V a1, typename P::V a2,
                      typename P::V x, typename P::V x1Next, typename P::V& part, typename P::V& out1,
                      typename P::V& out2) {
    const auto ff = P::add(part, P::mul(b0, x));
    const auto y = P::round(P::sub(P::sub(ff, P::mul(a1, out1)), P::mul(a2, out2)));
    part = P::add(P::mul(b2, x1Next), P::mul(b1, x));
    out2 = out1;
    out1 = y;
}

// A step at the edges of the run, where some bands have no frame to work on
// or are on their first frame.
template <class P>
void edgeStep(BandChain<P>& c, int t, int n, const RunFrames& r) {
    for (int j = c.m; j >= 1; --j) {
        if (t < j || t - j >= n) continue;
        const auto x1Next = t == j ? c.startIn1[j] : c.out2[j - 1];
        bandFrame<P>(c.b0[j], c.b1[j], c.b2[j], c.a1[j], c.a2[j], c.out1[j - 1], x1Next, c.part[j], c.out1[j],
                     c.out2[j]);
        if (j == c.m) P::store(r.node10 + 2 * (t - j), c.out1[j]);
    }
    if (t < n) {
        c.out2[0] = c.out1[0];
        c.out1[0] = P::input(r.left + t, r.right + t, offsetOf(r, t));
        if (c.m == 0) P::store(r.node10 + 2 * t, c.out1[0]);
    }
}

// One step with every band on a frame past its first. `newest` holds each
// slot's newest sample and `older` the one before; the step writes the new
// samples over `older`, which then holds the newest.
template <class P, int M>
inline void steadyStep(const BandChain<P>& c, typename P::V* newest, typename P::V* older, typename P::V* part, int t,
                       float offset, const RunFrames& r) {
    XAVO_UNROLL
    for (int j = M; j >= 1; --j) {
        const auto x = newest[j - 1];
        const auto ff = P::add(part[j], P::mul(c.b0[j], x));
        const auto y = P::round(P::sub(P::sub(ff, P::mul(c.a1[j], newest[j])), P::mul(c.a2[j], older[j])));
        part[j] = P::add(P::mul(c.b2[j], older[j - 1]), P::mul(c.b1[j], x));
        older[j] = y;
    }
    P::store(r.node10 + 2 * (t - M), older[M]);
    older[0] = P::input(r.left + t, r.right + t, offset);
}

// Steps [begin, end): the loop of the run, unrolled over the M active bands
// and over two steps, so that the state stays in registers and the shift of
// the histories is only a change of roles.
template <class P, int M>
XAVO_NOINLINE void steadySteps(BandChain<P>& c, int begin, int end, const RunFrames& r) {
    using V = typename P::V;
    V a[M + 1], b[M + 1], part[M + 1];  // part[0] unused
    XAVO_UNROLL
    for (int j = 0; j <= M; ++j) {
        a[j] = c.out1[j];
        b[j] = c.out2[j];
        if (j > 0) part[j] = c.part[j];
    }
    const float even = offsetOf(r, begin), odd = offsetOf(r, begin + 1);
    int t = begin;
    for (; t + 1 < end; t += 2) {
        steadyStep<P, M>(c, a, b, part, t, even, r);
        steadyStep<P, M>(c, b, a, part, t + 1, odd, r);
    }
    const bool single = t < end;
    if (single) steadyStep<P, M>(c, a, b, part, t, even, r);
    XAVO_UNROLL
    for (int j = 0; j <= M; ++j) {
        c.out1[j] = single ? b[j] : a[j];
        c.out2[j] = single ? a[j] : b[j];
        if (j > 0) c.part[j] = part[j];
    }
}

// The steady steps with the unrolled loop for m active bands.
template <class P>
void runSteady(BandChain<P>& c, int begin, int end, const RunFrames& r) {
    switch (c.m) {
        case 1:
            steadySteps<P, 1>(c, begin, end, r);
            break;
        case 2:
            steadySteps<P, 2>(c, begin, end, r);
            break;
        case 3:
            steadySteps<P, 3>(c, begin, end, r);
            break;
        case 4:
            steadySteps<P, 4>(c, begin, end, r);
            break;
        case 5:
            steadySteps<P, 5>(c, begin, end, r);
            break;
        case 6:
            steadySteps<P, 6>(c, begin, end, r);
            break;
        case 7:
            steadySteps<P, 7>(c, begin, end, r);
            break;
        case 8:
            steadySteps<P, 8>(c, begin, end, r);
            break;
        case 9:
            steadySteps<P, 9>(c, begin, end, r);
            break;
        default:
            steadySteps<P, 10>(c, begin, end, r);
            break;
    }
}

// The whole run: edge steps, the steady steps through `steady` (a kernel may
// bring a wider loop of its own), edge steps, and the histories written back.
template <class P, void (*Steady)(BandChain<P>&, int, int, const RunFrames&) = runSteady<P>>
void runBands(CascadeState& s, const CascadeInput& in, const float* const* inputs, FrameRange range, float* node10) {
    const CoefficientSet& k = *in.coefficients;
    BandChain<P> c;
    c.out1[0] = P::fromFloats(s.hist1[0][0], s.hist1[1][0]);
    c.out2[0] = P::fromFloats(s.hist2[0][0], s.hist2[1][0]);
    for (int b = 1; b <= kNumBands; ++b) {
        if (!in.active[b]) continue;
        const int j = ++c.m;
        c.band[j] = b;
        c.b0[j] = P::splat(k.b0[b]);
        c.b1[j] = P::splat(k.b1[b]);
        c.b2[j] = P::splat(k.b2[b]);
        c.a1[j] = P::splat(k.a1[b]);
        c.a2[j] = P::splat(k.a2[b]);
        c.out1[j] = P::fromFloats(s.hist1[0][b], s.hist1[1][b]);
        c.out2[j] = P::fromFloats(s.hist2[0][b], s.hist2[1][b]);
        c.startIn1[j] = P::fromFloats(s.hist1[0][b - 1], s.hist1[1][b - 1]);
        const auto in2 = P::fromFloats(s.hist2[0][b - 1], s.hist2[1][b - 1]);
        c.part[j] = P::add(P::mul(c.b2[j], in2), P::mul(c.b1[j], c.startIn1[j]));
    }

    const RunFrames r{inputs[0] + range.first, inputs[1] + range.first, (range.blockFrames - 1 - range.first) & 1,
                      node10};
    const int n = range.count, m = c.m, steps = n + m;
    // Steps 0..m include some band's first frame; steps from n on lack input.
    const int edgeEnd = m + 1 < steps ? m + 1 : steps;
    const int steadyEnd = m > 0 && n > edgeEnd ? n : edgeEnd;
    for (int t = 0; t < edgeEnd; ++t) edgeStep<P>(c, t, n, r);
    if (steadyEnd > edgeEnd) Steady(c, edgeEnd, steadyEnd, r);
    for (int t = steadyEnd; t < steps; ++t) edgeStep<P>(c, t, n, r);

    // Write the histories back; a bypassed node has had the samples of the
    // node before it since the run's first frame.
    for (int ch = 0; ch < 2; ++ch) {
        s.hist1[ch][0] = ch ? P::right(c.out1[0]) : P::left(c.out1[0]);
        s.hist2[ch][0] = ch ? P::right(c.out2[0]) : P::left(c.out2[0]);
        for (int j = 1; j <= m; ++j) {
            s.hist1[ch][c.band[j]] = ch ? P::right(c.out1[j]) : P::left(c.out1[j]);
            s.hist2[ch][c.band[j]] = ch ? P::right(c.out2[j]) : P::left(c.out2[j]);
        }
        for (int b = 1; b <= kNumBands; ++b) {
            if (in.active[b]) continue;
            s.hist2[ch][b] = n >= 2 ? s.hist2[ch][b - 1] : s.hist1[ch][b];
            s.hist1[ch][b] = s.hist1[ch][b - 1];
        }
    }
}

}  // namespace fast
}  // namespace dsp
