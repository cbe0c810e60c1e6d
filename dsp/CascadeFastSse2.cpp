// The skewed band runner with left and right in one SSE2 vector of two
// doubles, and its steady loop with two bands in one AVX vector of four.
#include "dsp/CascadeFastBands.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// AVX is chosen at run time. GCC for Windows cannot align the stack for
// 32-byte spills; there this file is assembled with every aligned vector move
// made unaligned (dsp/CMakeLists.txt), and without that it keeps to SSE2. The
// results are the same either way.
#if defined(__SSE2__) && defined(__GNUC__) && (!defined(_WIN32) || defined(XAVO_UNALIGNED_VECTOR_MOVES))
#define XAVO_CASCADE_AVX 1
#include <immintrin.h>
#define XAVO_TARGET_AVX __attribute__((target("avx")))
#endif

namespace dsp {
namespace fast {

#if defined(__SSE2__)
namespace {

// Left in the low lane, right in the high lane. The conversions round as
// static_cast does: to nearest under the default control word, and like the
// oracle's scalar code under any other.
struct Sse2Pair {
    using V = __m128d;
    static V splat(float c) { return _mm_set1_pd(c); }
    static V fromFloats(float l, float r) { return _mm_set_pd(r, l); }
    static V add(V a, V b) { return _mm_add_pd(a, b); }
    static V sub(V a, V b) { return _mm_sub_pd(a, b); }
    static V mul(V a, V b) { return _mm_mul_pd(a, b); }
    static V round(V a) { return _mm_cvtps_pd(_mm_cvtpd_ps(a)); }
    static V input(const float* l, const float* r, float offset) {
        const __m128 x = _mm_unpacklo_ps(_mm_load_ss(l), _mm_load_ss(r));
        return _mm_cvtps_pd(_mm_add_ps(x, _mm_set1_ps(offset)));
    }
    template <class Finisher>
    XAVO_ALWAYS_INLINE static bool finish(Finisher& fin, int f, V y) {
        return fin.finishPair(f, y);
    }
    static float left(V a) { return static_cast<float>(_mm_cvtsd_f64(a)); }
    static float right(V a) { return static_cast<float>(_mm_cvtsd_f64(_mm_unpackhi_pd(a, a))); }
};

#if defined(XAVO_CASCADE_AVX)
// The steady steps with slot p and slot p + H in the two halves of pair p
// (H = ceil(M / 2)): the input of pair p is pair p - 1 as it stands, and only
// pair 1 gathers its input from node 0 and the lower half of pair H. Lanes
// without a band hold zeros and are never read.
XAVO_TARGET_AVX XAVO_ALWAYS_INLINE __m256d combine(__m128d low, __m128d high) {
    return _mm256_insertf128_pd(_mm256_castpd128_pd256(low), high, 1);
}

template <int M, class Finisher>
XAVO_TARGET_AVX XAVO_ALWAYS_INLINE bool avxStep(const __m256d (*k)[5], __m256d* newest, __m256d* older, __m256d* part,
                                                __m128d& node0Newest, __m128d& node0Older, int t, float offset,
                                                const RunFrames& r, Finisher& fin) {
    constexpr int H = (M + 1) / 2;
    const __m256d x1 = combine(node0Newest, _mm256_castpd256_pd128(newest[H]));
    const __m256d x1Next = combine(node0Older, _mm256_castpd256_pd128(older[H]));
    __m128d last = _mm_setzero_pd();
    XAVO_UNROLL
    for (int p = H; p >= 1; --p) {
        const __m256d x = p > 1 ? newest[p - 1] : x1;
        const __m256d xPrev = p > 1 ? older[p - 1] : x1Next;
        const __m256d ff = _mm256_add_pd(part[p], _mm256_mul_pd(k[p][0], x));
        const __m256d fb =
            _mm256_sub_pd(_mm256_sub_pd(ff, _mm256_mul_pd(k[p][3], newest[p])), _mm256_mul_pd(k[p][4], older[p]));
        const __m128 y = _mm256_cvtpd_ps(fb);
        part[p] = _mm256_add_pd(_mm256_mul_pd(k[p][2], xPrev), _mm256_mul_pd(k[p][1], x));
        older[p] = _mm256_cvtps_pd(y);
        if (p == M - H) last = _mm256_extractf128_pd(older[p], 1);  // slot M: the upper half of pair M - H
    }
    node0Older = node0Newest;
    node0Newest = Sse2Pair::input(r.left + t, r.right + t, offset);
    return fin.finishPair(t - M, last);
}

template <int M, class Finisher>
XAVO_TARGET_AVX XAVO_NOINLINE SteadyResult avxSteadySteps(BandChain<Sse2Pair>& c, int begin, int end,
                                                          const RunFrames& r, Finisher& fin) {
    constexpr int H = (M + 1) / 2;
    const __m128d zero = _mm_setzero_pd();
    auto high = [&](const __m128d* v, int p) { return p + H <= M ? v[p + H] : zero; };
    __m256d k[H + 1][5];  // b0, b1, b2, a1, a2 of pair p; entry 0 unused
    __m256d a[H + 1], b[H + 1], part[H + 1];
    for (int p = 1; p <= H; ++p) {
        k[p][0] = combine(c.b0[p], high(c.b0, p));
        k[p][1] = combine(c.b1[p], high(c.b1, p));
        k[p][2] = combine(c.b2[p], high(c.b2, p));
        k[p][3] = combine(c.a1[p], high(c.a1, p));
        k[p][4] = combine(c.a2[p], high(c.a2, p));
        a[p] = combine(c.out1[p], high(c.out1, p));
        b[p] = combine(c.out2[p], high(c.out2, p));
        part[p] = combine(c.part[p], high(c.part, p));
    }
    __m128d node0a = c.out1[0], node0b = c.out2[0];
    const float even = offsetOf(r, begin), odd = offsetOf(r, begin + 1);
    int t = begin;
    for (; t + 1 < end; t += 2) {
        if (!avxStep<M>(k, a, b, part, node0a, node0b, t, even, r, fin)) return {t};
        if (!avxStep<M>(k, b, a, part, node0a, node0b, t + 1, odd, r, fin)) return {t + 1};
    }
    const bool single = t < end;
    if (single && !avxStep<M>(k, a, b, part, node0a, node0b, t, even, r, fin)) return {t};
    for (int p = 1; p <= H; ++p) {
        const __m256d n = single ? b[p] : a[p], o = single ? a[p] : b[p];
        c.out1[p] = _mm256_castpd256_pd128(n);
        c.out2[p] = _mm256_castpd256_pd128(o);
        c.part[p] = _mm256_castpd256_pd128(part[p]);
        if (p + H <= M) {
            c.out1[p + H] = _mm256_extractf128_pd(n, 1);
            c.out2[p + H] = _mm256_extractf128_pd(o, 1);
            c.part[p + H] = _mm256_extractf128_pd(part[p], 1);
        }
    }
    c.out1[0] = node0a;
    c.out2[0] = node0b;
    return {end};
}

// Below three active bands a pair of bands gains nothing.
struct AvxSteady {
    template <class Finisher>
    static SteadyResult run(BandChain<Sse2Pair>& c, int begin, int end, const RunFrames& r, Finisher& fin) {
        switch (c.m) {
            case 1:
                return steadySteps<Sse2Pair, 1>(c, begin, end, r, fin);
            case 2:
                return steadySteps<Sse2Pair, 2>(c, begin, end, r, fin);
            case 3:
                return avxSteadySteps<3>(c, begin, end, r, fin);
            case 4:
                return avxSteadySteps<4>(c, begin, end, r, fin);
            case 5:
                return avxSteadySteps<5>(c, begin, end, r, fin);
            case 6:
                return avxSteadySteps<6>(c, begin, end, r, fin);
            case 7:
                return avxSteadySteps<7>(c, begin, end, r, fin);
            case 8:
                return avxSteadySteps<8>(c, begin, end, r, fin);
            case 9:
                return avxSteadySteps<9>(c, begin, end, r, fin);
            default:
                return avxSteadySteps<10>(c, begin, end, r, fin);
        }
    }
};
#endif

}  // namespace

int runBandsSse2(CascadeState& state, const CascadeInput& input, const float* const* inputs, float* const* outputs,
                 FrameRange range, bool replacing) {
    return runBands<Sse2Pair>(state, input, inputs, outputs, range, replacing);
}

bool avxAvailable() {
#if defined(XAVO_CASCADE_AVX)
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx");
#else
    return false;
#endif
}

#if defined(XAVO_CASCADE_AVX)
namespace {
// A host may call with the upper halves of the vector registers dirty; on
// some processors the SSE code of the edges would then pay for every
// instruction.
XAVO_TARGET_AVX void clearUpperHalves() { _mm256_zeroupper(); }
}  // namespace
#endif

int runBandsAvx(CascadeState& state, const CascadeInput& input, const float* const* inputs, float* const* outputs,
                FrameRange range, bool replacing) {
#if defined(XAVO_CASCADE_AVX)
    clearUpperHalves();
    return runBands<Sse2Pair, AvxSteady>(state, input, inputs, outputs, range, replacing);
#else
    return runBands<Sse2Pair>(state, input, inputs, outputs, range, replacing);
#endif
}
#else
int runBandsSse2(CascadeState& state, const CascadeInput& input, const float* const* inputs, float* const* outputs,
                 FrameRange range, bool replacing) {
    return runBandsPortable(state, input, inputs, outputs, range, replacing);
}

bool avxAvailable() { return false; }

int runBandsAvx(CascadeState& state, const CascadeInput& input, const float* const* inputs, float* const* outputs,
                FrameRange range, bool replacing) {
    return runBandsPortable(state, input, inputs, outputs, range, replacing);
}
#endif

}  // namespace fast
}  // namespace dsp
