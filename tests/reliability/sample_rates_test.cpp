// Ten seconds of full-scale noise through the built module at every sample
// rate hosts use, with the most extreme settings: every band at +20 dB, the
// narrowest and the widest Q, the frequencies spread up to the top or all at
// the top (above half the rate below 42 kHz) or all at the bottom, Outgain at
// +24 dB. The output stays finite. (Pole positions over the whole parameter
// range at these rates are checked on the design itself, in tests/dsp.)
#include <string>

#include <gtest/gtest.h>

#include "HostSession.h"
#include "tests/support/Random.h"

namespace {

using testsupport::Random;
using testsupport::Stereo;

constexpr float kRates[] = {8000, 11025, 16000, 22050, 32000, 44100, 48000, 88200, 96000, 176400, 192000, 384000};

struct Extreme {
    const char* name;
    float width;  // 0: Q 0.1, 1: Q 6.5
    float freq;   // negative: bands spread from the bottom to the top of the range
};
constexpr Extreme kExtremes[] = {
    {"NarrowSpread", 1.0f, -1.0f},   {"WideSpread", 0.0f, -1.0f},          {"NarrowAllAtTheTop", 1.0f, 1.0f},
    {"WideAllAtTheTop", 0.0f, 1.0f}, {"NarrowAllAtTheBottom", 1.0f, 0.0f},
};

void PrintTo(const Extreme& extreme, std::ostream* os) { *os << extreme.name; }

class SampleRateBurst : public ::testing::TestWithParam<std::tuple<float, Extreme>> {};

TEST_P(SampleRateBurst, TenSecondsOfFullScaleNoiseStayFinite) {
    const float rate = std::get<0>(GetParam());
    const Extreme extreme = std::get<1>(GetParam());
    auto p = reliability::loadModule();
    ASSERT_TRUE(p);
    p->setSampleRate(rate);
    p->setBlockSize(4096);
    p->open();
    for (VstInt32 band = 0; band < 10; ++band) {
        p->setParameter(3 * band, 1.0f);
        p->setParameter(3 * band + 1, extreme.width);
        p->setParameter(3 * band + 2, extreme.freq < 0.0f ? static_cast<float>(band) / 9.0f : extreme.freq);
    }
    p->setParameter(32, 1.0f);
    p->resume();

    constexpr VstInt32 kBlock = 4096;
    Stereo in(kBlock), out(kBlock);
    Random random(static_cast<uint32_t>(rate));
    const long total = static_cast<long>(rate) * 10;
    long firstNonFinite = -1;
    for (long done = 0; done < total && firstNonFinite < 0; done += kBlock) {
        in.fill(random, 1.0f);
        p->processReplacing(in.ptrs(), out.ptrs(), kBlock);
        for (VstInt32 i = 0; i < kBlock && firstNonFinite < 0; ++i)
            if (!std::isfinite(out.l[i]) || !std::isfinite(out.r[i])) firstNonFinite = done + i;
    }
    EXPECT_EQ(firstNonFinite, -1) << "first non-finite output frame at " << rate << " Hz";
    EXPECT_TRUE(std::isfinite(p->getParameter(31)));
}

INSTANTIATE_TEST_SUITE_P(Hosts, SampleRateBurst,
                         ::testing::Combine(::testing::ValuesIn(kRates), ::testing::ValuesIn(kExtremes)),
                         [](const ::testing::TestParamInfo<std::tuple<float, Extreme>>& tested) {
                             return std::to_string(static_cast<int>(std::get<0>(tested.param))) + "Hz" +
                                    std::get<1>(tested.param).name;
                         });

}  // namespace
