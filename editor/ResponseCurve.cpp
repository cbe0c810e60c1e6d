#include "editor/ResponseCurve.h"

#include <cmath>
#include <complex>

#include "dsp/ParameterMapping.h"

namespace editor {

namespace {
constexpr float kPi = 3.1415927f;
constexpr float kGridRatioExponent = 1.0f / 249.0f;  // 1100^(1/249) per point
constexpr double kPixelsPerBel = -40.0;               // two pixels per dB, boosts upwards
}  // namespace

void computeCurvePoints(const CurveInput& in, float (&values)[kCurvePoints]) {
    using Complex = std::complex<float>;
    // The normalised frequency (a fraction of half the sample rate) of 20 Hz,
    // carried from point to point by float multiplication.
    float v = 40.0f / in.sampleRate;
    const auto r = static_cast<float>(std::pow(1100.0, static_cast<double>(kGridRatioExponent)));
    const auto g = static_cast<float>(dsp::outgainExponent(in.outgain));

    for (int i = 0; i < kCurvePoints; ++i) {
        const auto theta = static_cast<float>(-static_cast<double>(kPi) * v);
        const Complex z(static_cast<float>(std::cos(static_cast<double>(theta))),
                        static_cast<float>(std::sin(static_cast<double>(theta))));
        const Complex zz = z * z;
        Complex h(1.0f, 0.0f);
        for (int b = 1; b <= dsp::kNumBands; ++b) {
            const Complex d = (Complex(1.0f, 0.0f) + Complex(in.a1[b], 0.0f) / z) + Complex(in.a2[b], 0.0f) / zz;
            const Complex n = (Complex(in.b0[b], 0.0f) + Complex(in.b1[b], 0.0f) / z) + Complex(in.b2[b], 0.0f) / zz;
            h = h * (n / d);
        }
        const float m = std::abs(h);  // scaled hypotenuse: no overflow or underflow on the way
        values[i] = static_cast<float>(kPixelsPerBel * (std::log10(static_cast<double>(m)) + static_cast<double>(g)));
        v = v * r;
    }
}

}  // namespace editor
