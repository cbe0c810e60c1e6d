// The skewed band runner with left and right in one SSE2 vector of two doubles.
#include "dsp/CascadeFastBands.h"

#if defined(__SSE2__)
#include <emmintrin.h>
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
    static void store(float* out, V a) { _mm_storel_pi(reinterpret_cast<__m64*>(out), _mm_cvtpd_ps(a)); }
    static float left(V a) { return static_cast<float>(_mm_cvtsd_f64(a)); }
    static float right(V a) { return static_cast<float>(_mm_cvtsd_f64(_mm_unpackhi_pd(a, a))); }
};

}  // namespace

void runBandsSse2(CascadeState& state, const CascadeInput& input, const float* const* inputs, FrameRange range,
                  float* node10) {
    runBands<Sse2Pair>(state, input, inputs, range, node10);
}
#else
void runBandsSse2(CascadeState& state, const CascadeInput& input, const float* const* inputs, FrameRange range,
                  float* node10) {
    runBandsPortable(state, input, inputs, range, node10);
}
#endif

}  // namespace fast
}  // namespace dsp
