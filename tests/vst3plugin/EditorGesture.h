// What a drag on one of the bundle's knobs must give the host, whatever the
// window: a begin, performs and an end for the knob's ID, in that order; and
// a processor that, once the host sends it the value performed last, sounds
// as the VST 2 module does with it. And the ways a host lets the view go.
#pragma once

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/HostLibrary.h"
#include "tests/support/Random.h"
#include "tests/support/StartedModule.h"
#include "tests/vst3plugin/Vst3Plugin.h"

namespace vst3plugin {

// Band 4: its gain, and its frequency knob at 207, 69 - 249, 105 in the
// editor (a drag starts at its middle, 228, 87).
constexpr vst3::ParamID kGain4 = 9;
constexpr vst3::ParamID kFreq4 = 11;

// The gesture's value, checked to be a whole gesture on `id` that moved it
// up by `rise` from `before` (NaN when it is not one).
inline double expectGesture(const std::vector<vst3host::Edit>& edits, vst3::ParamID id, double before, double rise) {
    using vst3host::Edit;
    EXPECT_GE(edits.size(), 3u);
    if (edits.size() < 3) return NAN;
    EXPECT_EQ(edits.front().kind, Edit::begin);
    EXPECT_EQ(edits.back().kind, Edit::end);
    double value = before;
    for (size_t i = 0; i < edits.size(); ++i) {
        EXPECT_EQ(edits[i].id, id) << "edit " << i;
        if (i == 0 || i + 1 == edits.size()) continue;
        EXPECT_EQ(edits[i].kind, Edit::perform) << "edit " << i;
        EXPECT_GT(edits[i].value, value) << "each perform moves the knob further up";
        value = edits[i].value;
    }
    EXPECT_NEAR(value, before + rise, 1e-4);
    return value;
}

struct Setting {
    vst3::ParamID id;
    double value;
};

// The instance's next blocks against a fresh VST 2 module's, `settings` set
// on it once it is resumed and sent to the instance with its first block, as
// a host hands the processor what the controller's editor performed: the
// same noise in, the same samples out.
inline testing::AssertionResult soundsLikeTheVst2Module(vst3host::Instance& instance, double rate,
                                                        std::initializer_list<Setting> settings) {
    constexpr int32_t kBlock = 512;
    std::string error;
    auto vst2 = testsupport::startModule(vst2ModulePath(), rate, kBlock, error);
    if (!vst2) return testing::AssertionFailure() << error;
    for (const Setting& s : settings) vst2->setParameter(static_cast<VstInt32>(s.id), static_cast<float>(s.value));

    auto changes = vst3host::Ptr<vst3host::ParameterChanges>::adopt(new vst3host::ParameterChanges);
    for (const Setting& s : settings) changes->add(s.id, 0, s.value);

    testsupport::Random random(20270301u);
    std::vector<float> in(2 * kBlock), out2(2 * kBlock), out3(2 * kBlock);
    float* inputs[2] = {in.data(), in.data() + kBlock};
    float* outputs2[2] = {out2.data(), out2.data() + kBlock};
    float* outputs3[2] = {out3.data(), out3.data() + kBlock};
    for (int block = 0; block < 8; ++block) {
        for (float& sample : in) sample = 0.5f * random.signedUnit();
        vst2->processReplacing(inputs, outputs2, kBlock);
        if (instance.process(inputs, outputs3, kBlock, block == 0 ? changes.get() : nullptr) != vst3::kResultOk)
            return testing::AssertionFailure() << "the processor refused block " << block;
        if (out2 != out3) return testing::AssertionFailure() << "block " << block << " differs";
    }
    return testing::AssertionSuccess();
}

// However the view goes, nothing of it may stay behind.
enum class ViewEnding { removed, releasedWhileAttached, itsComponentReleasedWhileAttached };

inline const ViewEnding kViewEndings[] = {ViewEnding::removed, ViewEnding::releasedWhileAttached,
                                          ViewEnding::itsComponentReleasedWhileAttached};

inline std::string nameOf(ViewEnding ending) {
    switch (ending) {
        case ViewEnding::removed:
            return "Removed";
        case ViewEnding::releasedWhileAttached:
            return "ReleasedWhileAttached";
        default:
            return "ItsComponentReleasedWhileAttached";
    }
}

inline void PrintTo(ViewEnding ending, std::ostream* os) { *os << nameOf(ending); }

// Lets `view`, attached to `parent` as `platformType`, go as `ending` says.
inline void endView(ViewEnding ending, Equalizer& eq, vst3host::Ptr<vst3::IPlugView>& view, void* parent,
                    vst3::FIDString platformType) {
    switch (ending) {
        case ViewEnding::removed:
            EXPECT_EQ(view->removed(), vst3::kResultOk);
            break;
        case ViewEnding::releasedWhileAttached:
            view.reset();
            break;
        case ViewEnding::itsComponentReleasedWhileAttached:
            // The view closes the editor itself, and from then on opens nothing.
            eq.instance.reset();
            EXPECT_EQ(view->attached(parent, platformType), vst3::kResultFalse);
            break;
    }
}

}  // namespace vst3plugin
