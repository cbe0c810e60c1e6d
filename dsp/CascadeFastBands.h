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
// Frames leave the last band in order, and each is finished (gain, meter,
// output) in the same step.
#pragma once

#include "dsp/CascadeFast.h"
#include "dsp/CascadeFastFinish.h"

namespace dsp {
namespace fast {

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

// Where the frames of a run come from.
struct RunFrames {
    const float* left;  // input of frame 0 of the run
    const float* right;
    int offsetParity;  // parity of blockFrames - 1 - first
};

// The offset of frame f of the run: 1e-12 when blockFrames - 1 - (first + f)
// is odd.
inline float offsetOf(const RunFrames& r, int f) { return ((r.offsetParity ^ f) & 1) ? kDenormalOffset : 0.0f; }

// Steady steps completed, or the step at which a frame's node 10 was not
// finite (that frame finished, nothing after it).
struct SteadyResult {
    int stoppedAt;  // end when every frame was finite
};

// A step at the edges of the run, where some bands have no frame to work on
// or are on their first frame. False when the frame it finished was not finite.
template <class P, class Finisher>
bool edgeStep(BandChain<P>& c, int t, int n, const RunFrames& r, Finisher& fin) {
    bool finite = true;
    for (int j = c.m; j >= 1; --j) {
        if (t < j || t - j >= n) continue;
        const auto x = c.out1[j - 1];
        const auto x1Next = t == j ? c.startIn1[j] : c.out2[j - 1];
        const auto ff = P::add(c.part[j], P::mul(c.b0[j], x));
        const auto y = P::round(P::sub(P::sub(ff, P::mul(c.a1[j], c.out1[j])), P::mul(c.a2[j], c.out2[j])));
        c.part[j] = P::add(P::mul(c.b2[j], x1Next), P::mul(c.b1[j], x));
        c.out2[j] = c.out1[j];
        c.out1[j] = y;
        if (j == c.m) finite = P::finish(fin, t - j, y);
    }
    if (t < n) {
        c.out2[0] = c.out1[0];
        c.out1[0] = P::input(r.left + t, r.right + t, offsetOf(r, t));
        if (c.m == 0) finite = P::finish(fin, t, c.out1[0]);
    }
    return finite;
}

// One step with every band on a frame past its first: y = ((b2*x2 + b1*x1) +
// b0*x) - a1*y1 - a2*y2 in double, y rounded to float, coefficients first in
// every product as in the oracle. `newest` holds each slot's newest sample and
// `older` the one before; the step writes the new samples over `older`, which
// then holds the newest.
template <class P, int M, class Finisher>
XAVO_ALWAYS_INLINE bool steadyStep(const BandChain<P>& c, typename P::V* newest, typename P::V* older,
                                   typename P::V* part, int t, float offset, const RunFrames& r, Finisher& fin) {
    XAVO_UNROLL
    for (int j = M; j >= 1; --j) {
        const auto x = newest[j - 1];
        const auto ff = P::add(part[j], P::mul(c.b0[j], x));
        const auto y = P::round(P::sub(P::sub(ff, P::mul(c.a1[j], newest[j])), P::mul(c.a2[j], older[j])));
        part[j] = P::add(P::mul(c.b2[j], older[j - 1]), P::mul(c.b1[j], x));
        older[j] = y;
    }
    older[0] = P::input(r.left + t, r.right + t, offset);
    return P::finish(fin, t - M, older[M]);
}

// Steps [begin, end): the loop of the run, unrolled over the M active bands
// and over two steps, so that the state stays in registers and the shift of
// the histories is only a change of roles.
template <class P, int M, class Finisher>
XAVO_NOINLINE SteadyResult steadySteps(BandChain<P>& c, int begin, int end, const RunFrames& r, Finisher& fin) {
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
        if (!steadyStep<P, M>(c, a, b, part, t, even, r, fin)) return {t};
        if (!steadyStep<P, M>(c, b, a, part, t + 1, odd, r, fin)) return {t + 1};
    }
    const bool single = t < end;
    if (single && !steadyStep<P, M>(c, a, b, part, t, even, r, fin)) return {t};
    XAVO_UNROLL
    for (int j = 0; j <= M; ++j) {
        c.out1[j] = single ? b[j] : a[j];
        c.out2[j] = single ? a[j] : b[j];
        if (j > 0) c.part[j] = part[j];
    }
    return {end};
}

// The steady steps with the unrolled loop for m active bands.
template <class P>
struct PlainSteady {
    template <class Finisher>
    static SteadyResult run(BandChain<P>& c, int begin, int end, const RunFrames& r, Finisher& fin) {
        switch (c.m) {
            case 1:
                return steadySteps<P, 1>(c, begin, end, r, fin);
            case 2:
                return steadySteps<P, 2>(c, begin, end, r, fin);
            case 3:
                return steadySteps<P, 3>(c, begin, end, r, fin);
            case 4:
                return steadySteps<P, 4>(c, begin, end, r, fin);
            case 5:
                return steadySteps<P, 5>(c, begin, end, r, fin);
            case 6:
                return steadySteps<P, 6>(c, begin, end, r, fin);
            case 7:
                return steadySteps<P, 7>(c, begin, end, r, fin);
            case 8:
                return steadySteps<P, 8>(c, begin, end, r, fin);
            case 9:
                return steadySteps<P, 9>(c, begin, end, r, fin);
            default:
                return steadySteps<P, 10>(c, begin, end, r, fin);
        }
    }
};

// The whole run: edge steps, the steady steps through Steady (a kernel may
// bring a wider loop of its own), edge steps, and the state written back.
// Returns -1, or the frames done up to and including the first whose node 10
// was not finite; the histories are then the caller's to clear.
template <class P, class Steady, class Finisher>
int runBandsWith(CascadeState& s, const CascadeInput& in, const float* const* inputs, FrameRange range, Finisher& fin) {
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

    const RunFrames r{inputs[0] + range.first, inputs[1] + range.first, (range.blockFrames - 1 - range.first) & 1};
    const int n = range.count, m = c.m, steps = n + m;
    // Steps 0..m include some band's first frame; steps from n on lack input.
    const int edgeEnd = m + 1 < steps ? m + 1 : steps;
    const int steadyEnd = m > 0 && n > edgeEnd ? n : edgeEnd;
    // A frame whose node 10 is not finite ends the run after it.
    const auto stopAfterStep = [&](int t) {
        fin.storeInto(s);
        return t - m + 1;
    };
    for (int t = 0; t < edgeEnd; ++t)
        if (!edgeStep<P>(c, t, n, r, fin)) return stopAfterStep(t);
    if (steadyEnd > edgeEnd) {
        const SteadyResult done = Steady::run(c, edgeEnd, steadyEnd, r, fin);
        if (done.stoppedAt < steadyEnd) return stopAfterStep(done.stoppedAt);
    }
    for (int t = steadyEnd; t < steps; ++t)
        if (!edgeStep<P>(c, t, n, r, fin)) return stopAfterStep(t);
    fin.storeInto(s);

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
    return -1;
}

template <class P, class Steady = PlainSteady<P>>
int runBands(CascadeState& s, const CascadeInput& in, const float* const* inputs, float* const* outputs,
             FrameRange range, bool replacing) {
    if (gainSettled(s, in)) {
        FrameFinisher<true> fin(s, in, outputs, range.first, replacing);
        return runBandsWith<P, Steady>(s, in, inputs, range, fin);
    }
    FrameFinisher<false> fin(s, in, outputs, range.first, replacing);
    return runBandsWith<P, Steady>(s, in, inputs, range, fin);
}

}  // namespace fast
}  // namespace dsp
