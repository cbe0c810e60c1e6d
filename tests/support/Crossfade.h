// A switch from one sound to another through a fade, held to what a
// listener hears: across the fade the output steps by no more than the
// larger of the two sounds' own steps, plus the difference between them
// shared out over the fade's frames, plus rounding. A switch without a fade
// would step by the whole difference.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <initializer_list>
#include <vector>

#include <gtest/gtest.h>

namespace testsupport {

// The bypass fade at 44.1 kHz: 5 ms, rounded. The plug-in tests check the
// fade's shape; its length and its position to the frame are pinned where
// the effect is tested on its own (tests/shell/bypass_test.cpp).
inline constexpr long kFadeFramesAt44100 = 221;

// A 100 Hz sine (left) and cosine (right) of amplitude 0.5 at `rate`, from
// frame `start` on: an input that changes by at most 0.0072 a frame at
// 44.1 kHz.
inline void fillSine(float* left, float* right, long start, size_t frames, double rate) {
    for (size_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(start + static_cast<long>(i)) / rate;
        left[i] = static_cast<float>(0.5 * std::sin(2.0 * M_PI * 100.0 * t));
        right[i] = static_cast<float>(0.5 * std::cos(2.0 * M_PI * 100.0 * t));
    }
}

struct FadeSteps {
    double largestJump = 0.0;  // the largest difference between the two sounds in the fades
    double largestStep = 0.0;  // the output's largest step there
};

// `input` and `processed` are the two sounds and `out` what came out, frame
// by frame from the same start; a fade of `fadeFrames` starts at each of
// `starts` (at least 2 frames in). Each frame of the fades, and two either
// side, is checked.
inline FadeSteps expectFadesWithoutAStep(const std::vector<float>& input, const std::vector<float>& processed,
                                         const std::vector<float>& out, std::initializer_list<long> starts,
                                         long fadeFrames) {
    FadeSteps found;
    for (long start : starts) {
        for (long i = start - 2; i < start + fadeFrames + 2; ++i) {
            const double step = std::fabs(static_cast<double>(out[i]) - out[i - 1]);
            const double ownSteps = std::max(std::fabs(static_cast<double>(input[i]) - input[i - 1]),
                                             std::fabs(static_cast<double>(processed[i]) - processed[i - 1]));
            const double shared = std::fabs(static_cast<double>(input[i - 1]) - processed[i - 1]) / fadeFrames;
            EXPECT_LE(step, ownSteps + shared + 4 * std::ldexp(1.0, -24)) << "frame " << i - start << " of the fade";
            found.largestStep = std::max(found.largestStep, step);
            found.largestJump = std::max(found.largestJump, std::fabs(static_cast<double>(input[i]) - processed[i]));
        }
    }
    return found;
}

}  // namespace testsupport
