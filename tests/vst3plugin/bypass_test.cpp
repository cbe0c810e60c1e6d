// Bypass as a host drives it, through its bypass parameter (ID 44): on, the
// output crosses over 5 ms to the input without a step and then is the
// input; off, it crosses back and then is the VST 2 module's output, bit for
// bit. The fade's length and position to the frame are pinned in the
// effect's own tests (tests/shell/bypass_test.cpp).
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/HostLibrary.h"
#include "tests/support/Crossfade.h"
#include "tests/support/StartedModule.h"
#include "tests/support/Stereo.h"
#include "tests/vst3plugin/Vst3Plugin.h"

namespace {

using namespace vst3;
using namespace vst3plugin;
using testsupport::Stereo;
using vst3host::ParameterChanges;
using vst3host::Ptr;

constexpr double kRate = 44100.0;
constexpr int32 kBlock = 256;
constexpr long kFade = testsupport::kFadeFramesAt44100;

// A setting far from the input: band 2 +12 dB, Output -20 dB.
const std::pair<ParamID, float> kSetting[] = {{3, 0.8f}, {32, 0.25f}};

TEST(Vst3Bypass, TheOutputCrossesToTheInputWithoutAStepAndBackToTheSameBits) {
    std::string error;
    auto vst2 = testsupport::startModule(vst2ModulePath(), kRate, kBlock, error);
    ASSERT_NE(vst2, nullptr) << error;
    Equalizer eq = loadEqualizer();
    ASSERT_TRUE(eq);
    ASSERT_EQ(eq->start(kRate, kBlock), kResultOk);
    auto changes = Ptr<ParameterChanges>::adopt(new ParameterChanges);
    for (const auto& [id, value] : kSetting) {
        changes->add(id, 0, value);
        vst2->setParameter(static_cast<VstInt32>(id), value);
    }

    // Two seconds for the output gain to settle, then bypass on at frame
    // `on`, off at `off`.
    const long on = 345 * kBlock, off = on + 20 * kBlock;
    std::vector<float> in, out, equalised;  // left channels, all of them
    Stereo block(kBlock), result(kBlock), reference(kBlock);
    for (long frame = 0; frame < off + 20 * kBlock; frame += kBlock) {
        if (frame == on) changes->add(44, 0, 1.0);
        if (frame == off) changes->add(44, 0, 0.0);
        testsupport::fillSine(block.l.data(), block.r.data(), frame, block.frames(), kRate);
        vst2->processReplacing(block.ptrs(), reference.ptrs(), kBlock);
        ASSERT_EQ(eq->process(block.ptrs(), result.ptrs(), kBlock, changes.get()), kResultOk);
        changes->clear();
        if (frame == on) {
            EXPECT_EQ(processorValue(*eq.instance, 44), 1.0);
        }
        in.insert(in.end(), block.l.begin(), block.l.end());
        out.insert(out.end(), result.l.begin(), result.l.end());
        equalised.insert(equalised.end(), reference.l.begin(), reference.l.end());
        if (frame >= off + kFade || frame + kBlock <= on) {
            ASSERT_EQ(result.l, reference.l) << "today's bits, at frame " << frame;
            ASSERT_EQ(result.r, reference.r) << "today's bits, at frame " << frame;
        }
        if (frame >= on + kFade && frame + kBlock <= off) {
            ASSERT_EQ(result.l, block.l) << "the input itself, at frame " << frame;
            ASSERT_EQ(result.r, block.r) << "the input itself, at frame " << frame;
        }
    }
    const testsupport::FadeSteps steps = testsupport::expectFadesWithoutAStep(in, equalised, out, {on, off}, kFade);
    EXPECT_GT(steps.largestJump, 0.3) << "the setting is far from the input";
    EXPECT_LT(steps.largestStep, steps.largestJump / 20.0);
}

// Bypass is a parameter like the others: the processor takes what a block
// sets, and the saved state holds it.
TEST(Vst3Bypass, TheSwitchIsReadBackAndSaved) {
    Equalizer eq = loadEqualizer();
    ASSERT_TRUE(eq);
    ASSERT_EQ(eq->start(kRate, kBlock), kResultOk);
    EXPECT_EQ(eq->controller()->getParamNormalized(44), 0.0) << "a fresh instance is not bypassed";
    auto changes = Ptr<ParameterChanges>::adopt(new ParameterChanges);
    changes->add(44, 0, 0.0);
    changes->add(44, 0, 0.75);  // the last point counts, and a list of two is on from the middle
    Stereo block(kBlock, 0.25f), out(kBlock);
    ASSERT_EQ(eq->process(block.ptrs(), out.ptrs(), kBlock, changes.get()), kResultOk);
    EXPECT_EQ(processorValue(*eq.instance, 44), 1.0);
    EXPECT_EQ(out, block) << "set before the first block: bypassed at once";
    const std::vector<char> record = eq->saveState();
    Equalizer reloaded = loadEqualizer();
    ASSERT_TRUE(reloaded);
    ASSERT_EQ(reloaded->loadState(record), kResultOk);
    EXPECT_EQ(reloaded->controller()->getParamNormalized(44), 1.0);
}

}  // namespace
