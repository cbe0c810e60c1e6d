// The DSP as a host runs it, through lilv: with the same settings it sounds
// as the VST 2 module does, bit for bit, whatever the run lengths (0
// included), in place or not; a control changed between runs is taken at
// the next; Loudness comes out on its port in dBFS; activating again starts
// afresh; and a rate the effect does not take gives no instance.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dsp/ParameterMapping.h"
#include "host/HostLibrary.h"
#include "tests/lv2/Lv2Host.h"
#include "tests/lv2/Settings.h"
#include "tests/support/Random.h"
#include "tests/support/StartedModule.h"

namespace {

using lv2test::hertz;
using lv2test::Instance;
using lv2test::kDemo;
using lv2test::kOthers;
using lv2test::Setting;
using lv2test::valued;
using lv2test::World;

void setPlain(World& world, Instance& lv2, const std::vector<Setting>& settings) {
    for (const Setting& s : settings) lv2.control(world, lv2test::symbolOf(s.index).c_str()) = s.plain;
}

// The VST 2 module, running at `rate`.
std::unique_ptr<host::Plugin> vst2At(float rate) {
    std::string error;
    auto plugin = testsupport::startModule(lv2test::vst2ModulePath(), rate, 4096, error);
    EXPECT_NE(plugin, nullptr) << error;
    return plugin;
}

void apply(host::Plugin& vst2, const std::vector<Setting>& settings) {
    for (const Setting& s : settings) vst2.setParameter(s.index, s.value);
}

// The run lengths a host may use, 0 among them, cycled.
const uint32_t kRunLengths[] = {1, 7, 64, 0, 999, 1000, 1001, 4096, 513, 0, 2};

class Lv2Audio : public testing::TestWithParam<double> {
protected:
    void SetUp() override { ASSERT_NE(world.plugin(), nullptr) << "no plug-in on " << lv2test::lv2Path(); }
    World world;
};

// `frames` of noise through both, the LV2 instance in the given run lengths
// from one place in its buffers, the VST 2 module in blocks of 4096; `between`
// is called before each LV2 run with the frames done so far.
testing::AssertionResult sameAudio(Instance& lv2, host::Plugin& vst2, size_t frames, uint32_t seed) {
    testsupport::Random random(seed);
    std::vector<float> inL(frames), inR(frames), outL(frames), outR(frames);
    for (size_t i = 0; i < frames; ++i) {
        inL[i] = 0.5f * random.signedUnit();
        inR[i] = 0.5f * random.signedUnit();
    }
    lv2.in[0] = inL;
    lv2.in[1] = inR;
    for (size_t done = 0; done < frames;) {
        const size_t n = std::min<size_t>(4096, frames - done);
        float* in[2] = {inL.data() + done, inR.data() + done};
        float* out[2] = {outL.data() + done, outR.data() + done};
        vst2.processReplacing(in, out, static_cast<VstInt32>(n));
        done += n;
    }
    size_t done = 0;
    for (size_t k = 0; done < frames; ++k) {
        const uint32_t n =
            static_cast<uint32_t>(std::min<size_t>(kRunLengths[k % std::size(kRunLengths)], frames - done));
        lv2.connectAudio(done);
        lv2.run(n);
        done += n;
    }
    for (size_t i = 0; i < frames; ++i) {
        if (lv2.out[0][i] != outL[i] || lv2.out[1][i] != outR[i])
            return testing::AssertionFailure() << "frame " << i << " differs: " << lv2.out[0][i] << " " << lv2.out[1][i]
                                               << " against " << outL[i] << " " << outR[i];
    }
    return testing::AssertionSuccess();
}

TEST_P(Lv2Audio, SoundsAsTheVst2ModuleWithTheSameSettings) {
    const double rate = GetParam();
    for (const auto& settings : {std::vector<Setting>{}, kDemo, kOthers}) {
        Instance lv2(world, rate, 20000);
        ASSERT_TRUE(lv2);
        auto vst2 = vst2At(static_cast<float>(rate));
        ASSERT_TRUE(vst2);
        apply(*vst2, settings);
        setPlain(world, lv2, settings);
        lv2.activate();
        EXPECT_TRUE(sameAudio(lv2, *vst2, 20000, 2201));
    }
}

INSTANTIATE_TEST_SUITE_P(Rates, Lv2Audio, testing::Values(44100.0, 48000.0, 96000.0, 22050.0),
                         [](const testing::TestParamInfo<double>& rate) {
                             return std::to_string(static_cast<int>(rate.param)) + "Hz";
                         });

// Run by run, against the VST 2 module fed the same blocks: controls changed
// before a run (the VST 2 module's values set between the same two blocks)
// are taken for it, and Loudness after each is the module's reading in dBFS.
TEST(Lv2Runs, AChangeIsTakenAtTheNextRunAndLoudnessComesOutInDbfs) {
    World world;
    ASSERT_NE(world.plugin(), nullptr);
    constexpr double kRate = 44100.0;
    Instance lv2(world, kRate, 4096);
    ASSERT_TRUE(lv2);
    auto vst2 = vst2At(static_cast<float>(kRate));
    ASSERT_TRUE(vst2);
    const uint32_t loudness = lv2.port(world, "loudness");
    EXPECT_NEAR(lv2.controls[loudness], -84.2884, 1e-3) << "the default: the reading 0";
    setPlain(world, lv2, kDemo);
    apply(*vst2, kDemo);
    lv2.activate();

    testsupport::Random random(2202);
    std::vector<float> outL(4096), outR(4096);
    float lowest = INFINITY, highest = -INFINITY;
    for (int block = 0; block < 60; ++block) {
        const uint32_t frames = kRunLengths[block % std::size(kRunLengths)] * 3 % 4096;
        if (block % 5 == 4) {
            const auto index = static_cast<VstInt32>(block % 30);
            const std::vector<Setting> change = {
                index % 3 == 2 ? hertz(index, std::round(32.0f * std::pow(656.25f, (block % 11) / 10.0f)))
                               : valued(index, (block % 11) / 10.0f),
                valued(32, 0.3f + (block % 7) / 20.0f), valued(33 + block % 10, static_cast<float>(block % 2))};
            setPlain(world, lv2, change);
            apply(*vst2, change);
        }
        for (uint32_t i = 0; i < frames; ++i) {
            lv2.in[0][i] = 0.8f * random.signedUnit();
            lv2.in[1][i] = 0.8f * random.signedUnit();
        }
        float* in[2] = {lv2.in[0].data(), lv2.in[1].data()};
        float* out[2] = {outL.data(), outR.data()};
        vst2->processReplacing(in, out, static_cast<VstInt32>(frames));
        lv2.run(frames);
        for (uint32_t i = 0; i < frames; ++i) {
            ASSERT_EQ(lv2.out[0][i], outL[i]) << "block " << block << " frame " << i;
            ASSERT_EQ(lv2.out[1][i], outR[i]) << "block " << block << " frame " << i;
        }
        // The reading hosts get clamped to 0..1, in dBFS: 20 log10 of
        // 2^(2 - 2^(4 (1 - r))).
        const double r = std::fmin(std::fmax(vst2->getParameter(31), 0.0f), 1.0f);
        const auto expected = static_cast<float>(20.0 * std::log10(std::exp2(2.0 - std::exp2(4.0 * (1.0 - r)))));
        ASSERT_EQ(lv2.controls[loudness], expected) << "block " << block;
        lowest = std::fmin(lowest, expected);
        highest = std::fmax(highest, expected);
    }
    EXPECT_GT(highest, -20.0f) << "the meter showed the noise";
    EXPECT_LT(lowest, highest);
}

// Deactivating and activating again are the VST 2 module's suspend and
// resume: the same audio after them, and the meter let go.
TEST(Lv2Runs, DeactivatingAndActivatingAgainAreSuspendAndResume) {
    World world;
    ASSERT_NE(world.plugin(), nullptr);
    Instance lv2(world, 48000.0, 8192);
    ASSERT_TRUE(lv2);
    auto vst2 = vst2At(48000.0f);
    ASSERT_TRUE(vst2);
    setPlain(world, lv2, kDemo);
    apply(*vst2, kDemo);
    lv2.activate();
    testsupport::Random random(2203);
    std::vector<float> outL(8192), outR(8192);
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < 8192; ++i) {
            lv2.in[0][i] = random.signedUnit();
            lv2.in[1][i] = random.signedUnit();
        }
        float* in[2] = {lv2.in[0].data(), lv2.in[1].data()};
        float* out[2] = {outL.data(), outR.data()};
        vst2->processReplacing(in, out, 8192);
        lv2.run(8192);
        EXPECT_EQ(lv2.out[0], outL) << "round " << round;
        EXPECT_EQ(lv2.out[1], outR) << "round " << round;
        lv2.deactivate();
        vst2->suspend();
        lv2.activate();
        vst2->resume();
        lv2.run(0);
        EXPECT_NEAR(lv2.controls[lv2.port(world, "loudness")], -84.2884, 1e-3) << "deactivating let the meter go";
    }
}

// A host may hand the same buffers in and out.
TEST(Lv2Runs, InPlaceSoundsAsApart) {
    World world;
    ASSERT_NE(world.plugin(), nullptr);
    Instance apart(world, 44100.0, 5000), inPlace(world, 44100.0, 5000);
    ASSERT_TRUE(apart && inPlace);
    setPlain(world, apart, kDemo);
    setPlain(world, inPlace, kDemo);
    testsupport::Random random(2204);
    for (int i = 0; i < 5000; ++i) {
        apart.in[0][i] = inPlace.in[0][i] = random.signedUnit();
        apart.in[1][i] = inPlace.in[1][i] = random.signedUnit();
    }
    apart.activate();
    inPlace.activate();
    uint32_t done = 0;
    for (uint32_t n : {1000u, 1u, 3999u}) {
        apart.connectAudio(done);
        for (uint32_t port = 0; port < 4; ++port)
            lilv_instance_connect_port(inPlace.get(), port, inPlace.in[port % 2].data() + done);
        apart.run(n);
        inPlace.run(n);
        done += n;
    }
    EXPECT_EQ(apart.out, inPlace.in);
}

// The rates the effect takes, both ends included; any other gives no
// instance (and prints nothing), rather than filters designed for another rate.
TEST(Lv2Rates, OnlyTheEffectsRatesGiveAnInstance) {
    World world;
    ASSERT_NE(world.plugin(), nullptr);
    const struct {
        double rate;
        bool taken;
    } cases[] = {{1000.0, true}, {768000.0, true},  {44100.0, true}, {999.99, false},   {768000.5, false},
                 {0.0, false},   {-44100.0, false}, {NAN, false},    {INFINITY, false}, {1e300, false}};
    for (const auto& c : cases) {
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        LilvInstance* instance = lilv_plugin_instantiate(world.plugin(), c.rate, nullptr);
        const std::string printed = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
        EXPECT_EQ(instance != nullptr, c.taken) << c.rate;
        EXPECT_EQ(printed, "") << c.rate;
        if (instance) lilv_instance_free(instance);
    }
}

}  // namespace
