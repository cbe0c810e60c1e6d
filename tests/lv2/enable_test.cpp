// The host's enable switch (the port designated lv2:enabled) as a host
// drives it, through lilv: switched off, the output crosses over 5 ms to the
// input without a step and then is the input; switched on, it crosses back
// and then is the VST 2 module's output, bit for bit. Left on, as every
// session is unless the user switches the plug-in off, it is that output
// from the first frame. Toggled at any run, of any length, the switch is
// taken at the start of that run, as the VST 3 build takes its Bypass at the
// first frame of a block.
#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/HostLibrary.h"
#include "tests/lv2/Lv2Host.h"
#include "tests/lv2/Settings.h"
#include "tests/support/Crossfade.h"
#include "tests/support/Random.h"
#include "tests/support/StartedModule.h"
#include "tests/vst3plugin/Vst3Plugin.h"

namespace {

using lv2test::Instance;
using lv2test::Setting;
using lv2test::valued;
using lv2test::World;

constexpr double kRate = 44100.0;
constexpr uint32_t kRun = 256;
constexpr long kFade = testsupport::kFadeFramesAt44100;

// A setting far from the input: band 2 +12 dB, Output -20 dB.
const std::vector<Setting> kSetting = {valued(3, 0.8f), valued(32, 0.25f)};

class Lv2Enable : public testing::Test {
protected:
    void SetUp() override { ASSERT_NE(world.plugin(), nullptr) << "no plug-in on " << lv2test::lv2Path(); }

    void set(Instance& lv2, const std::vector<Setting>& settings) {
        for (const Setting& s : settings) lv2.control(world, lv2test::symbolOf(s.index).c_str()) = s.plain;
    }

    World world;
};

TEST_F(Lv2Enable, SwitchedOffTheOutputCrossesToTheInputWithoutAStepAndBackToTheSameBits) {
    std::string error;
    auto vst2 = testsupport::startModule(lv2test::vst2ModulePath(), kRate, kRun, error);
    ASSERT_NE(vst2, nullptr) << error;
    for (const Setting& s : kSetting) vst2->setParameter(s.index, s.value);
    Instance lv2(world, kRate, kRun);
    ASSERT_TRUE(lv2);
    set(lv2, kSetting);
    float& enabled = lv2.control(world, "enabled");
    EXPECT_EQ(enabled, 1.0f) << "enabled by default";
    lv2.activate();

    // Two seconds for the output gain to settle, then off at frame `off`,
    // on again at `on`.
    const long off = 345 * kRun, on = off + 20 * kRun;
    std::vector<float> in, out, equalised;  // left channels, all of them
    std::vector<float> reference(kRun), referenceRight(kRun);
    for (long frame = 0; frame < on + 20 * kRun; frame += kRun) {
        if (frame == off) enabled = 0.0f;
        if (frame == on) enabled = 1.0f;
        testsupport::fillSine(lv2.in[0].data(), lv2.in[1].data(), frame, kRun, kRate);
        float* vstIn[2] = {lv2.in[0].data(), lv2.in[1].data()};
        float* vstOut[2] = {reference.data(), referenceRight.data()};
        vst2->processReplacing(vstIn, vstOut, kRun);
        lv2.run(kRun);
        in.insert(in.end(), lv2.in[0].begin(), lv2.in[0].end());
        out.insert(out.end(), lv2.out[0].begin(), lv2.out[0].end());
        equalised.insert(equalised.end(), reference.begin(), reference.end());
        if (frame >= on + kFade || frame + static_cast<long>(kRun) <= off) {
            ASSERT_EQ(lv2.out[0], reference) << "today's bits, at frame " << frame;
            ASSERT_EQ(lv2.out[1], referenceRight) << "today's bits, at frame " << frame;
        }
        if (frame >= off + kFade && frame + static_cast<long>(kRun) <= on) {
            ASSERT_EQ(lv2.out[0], lv2.in[0]) << "the input itself, at frame " << frame;
            ASSERT_EQ(lv2.out[1], lv2.in[1]) << "the input itself, at frame " << frame;
        }
    }
    const testsupport::FadeSteps steps = testsupport::expectFadesWithoutAStep(in, equalised, out, {off, on}, kFade);
    EXPECT_GT(steps.largestJump, 0.3) << "the setting is far from the input";
    EXPECT_LT(steps.largestStep, steps.largestJump / 20.0);
}

// A session saved with the plug-in switched off starts switched off: the
// input itself from the first frame, no fade from the equalised sound.
TEST_F(Lv2Enable, OffFromTheFirstRunIsTheInputAtOnce) {
    Instance lv2(world, kRate, kRun);
    ASSERT_TRUE(lv2);
    set(lv2, kSetting);
    lv2.control(world, "enabled") = 0.0f;
    lv2.activate();
    for (long frame = 0; frame < 4 * kRun; frame += kRun) {
        testsupport::fillSine(lv2.in[0].data(), lv2.in[1].data(), frame, kRun, kRate);
        lv2.run(kRun);
        ASSERT_EQ(lv2.out[0], lv2.in[0]) << "frame " << frame;
        ASSERT_EQ(lv2.out[1], lv2.in[1]) << "frame " << frame;
    }
}

// The switch toggled mid-stream, at runs of every length a host uses (0
// among them) and while a fade is still under way, set to values LV2 reads
// as on (any above 0) and off: taken at the start of the run it is set
// before, only when it changes, through the same fade as the VST 3 build's
// Bypass set at the first frame of the block of the same frames.
TEST_F(Lv2Enable, ToggledMidStreamIsTakenAtTheNextRunAsTheVst3BuildTakesItsBypass) {
    Instance lv2(world, kRate, 2048);
    ASSERT_TRUE(lv2);
    set(lv2, kSetting);
    float& enabled = lv2.control(world, "enabled");
    lv2.activate();
    vst3plugin::Equalizer vst3 = vst3plugin::loadEqualizer();
    ASSERT_TRUE(vst3);
    ASSERT_EQ(vst3->start(kRate, 2048), vst3::kResultOk);
    auto changes = vst3host::Ptr<vst3host::ParameterChanges>::adopt(new vst3host::ParameterChanges);
    for (const Setting& s : kSetting) changes->add(static_cast<vst3::ParamID>(s.index), 0, s.value);

    struct Run {
        uint32_t frames;
        float enabled;  // the port's value for this run
    };
    // Off for a long stretch, on again at once and off in the middle of the
    // fade back, toggles at runs of 0 and 1 frames, values above 0 that are
    // on, and the same value written again (no new fade).
    const Run runs[] = {{1024, 1.0f}, {300, 0.0f},   {1000, 0.0f}, {100, 1.0f}, {50, 0.0f},   {0, 1.0f},
                        {700, 1.0f},  {1, 0.0f},     {2047, 0.0f}, {7, 0.5f},   {64, 0.5f},   {999, 1.0f},
                        {0, 0.0f},    {513, 0.0f},   {221, 1.0f},  {220, 0.0f}, {2, 1e-30f},  {1500, 2.0f},
                        {4, 0.0f},    {2048, -1.0f}, {300, 1.0f},  {300, NAN},  {2048, 1.0f}, {2048, 1.0f}};
    testsupport::Random random(2301);
    std::vector<float> left(2048), right(2048);
    float vst3Bypass = 0.0f;
    long frame = 0;
    bool sawInput = false, sawFade = false;
    for (const Run& run : runs) {
        SCOPED_TRACE("frame " + std::to_string(frame) + ", " + std::to_string(run.frames) + " frames");
        enabled = run.enabled;
        const float bypass = run.enabled > 0.0f ? 0.0f : 1.0f;
        if (bypass != vst3Bypass) changes->add(44, 0, bypass);
        vst3Bypass = bypass;
        for (uint32_t i = 0; i < run.frames; ++i) {
            lv2.in[0][i] = 0.5f * random.signedUnit();
            lv2.in[1][i] = 0.5f * random.signedUnit();
        }
        float* in[2] = {lv2.in[0].data(), lv2.in[1].data()};
        float* out[2] = {left.data(), right.data()};
        ASSERT_EQ(vst3->process(in, out, static_cast<vst3::int32>(run.frames), changes.get()), vst3::kResultOk);
        changes->clear();
        lv2.run(run.frames);
        for (uint32_t i = 0; i < run.frames; ++i) {
            ASSERT_EQ(lv2.out[0][i], left[i]) << "frame " << i << " of the run";
            ASSERT_EQ(lv2.out[1][i], right[i]) << "frame " << i << " of the run";
            if (lv2.out[0][i] == lv2.in[0][i])
                sawInput = true;
            else if (bypass != 0.0f)
                sawFade = true;
        }
        frame += run.frames;
    }
    EXPECT_TRUE(sawInput && sawFade) << "the runs crossed to the input and faded";
}

}  // namespace
