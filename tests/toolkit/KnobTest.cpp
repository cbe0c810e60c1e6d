// The knob: which frame a value shows, and every user gesture through the
// frame, seen by the listener and by the host as one begin/end edit.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "ToolkitTestSupport.h"
#include "toolkit/CAnimKnob.h"

namespace {

using testsupport::OpcodeAndIndex;

TEST(CAnimKnob, ShowsFrameFloorOfValueTimesLastFrame) {
    CBitmap* strip = fixtureBitmap("knob-strip.png");
    CAnimKnob knob(CRect(0, 0, 42, 36), nullptr, 0, 13, 36, strip, CPoint(0, 0));
    const struct {
        float value;
        int32_t frame;
    } cases[] = {{0.0f, 0},  {1.0f, 12},        {0.999f, 11},
                 {0.5f, 6},  {1.0f / 12.0f, 1}, {0.0833f, 0},
                 {-0.3f, 0}, {1.7f, 12},        {std::numeric_limits<float>::quiet_NaN(), 0}};
    for (const auto& c : cases) EXPECT_EQ(knob.frameIndex(c.value), c.frame) << c.value;
    strip->forget();
}

struct Gesture {
    const char* name;
    float zoom;                            // 0: left at its default
    float start;                           // the knob's value before
    std::function<void(CFrame&)> perform;  // in frame coordinates
    float expected;
    bool edits = true;  // the host hears one begin/end edit
};

void PrintTo(const Gesture& gesture, std::ostream* os) { *os << gesture.name; }

const CPoint kOnKnob(12, 12);

void drag(CFrame& frame, int dh, int dv, int32_t modifiers) {
    frame.onMouseDown(kOnKnob, kLButton | modifiers);
    // In two moves, as a real drag arrives.
    frame.onMouseMoved(CPoint(kOnKnob.h + dh / 2, kOnKnob.v + dv / 2), kLButton | modifiers);
    frame.onMouseMoved(CPoint(kOnKnob.h + dh, kOnKnob.v + dv), kLButton | modifiers);
    frame.onMouseUp(CPoint(kOnKnob.h + dh, kOnKnob.v + dv), modifiers);
}

void key(CFrame& frame, unsigned char virt, unsigned char modifier) {
    VstKeyCode code{0, virt, modifier};
    frame.onKeyDown(code);
}

class KnobGestures : public testing::TestWithParam<Gesture> {};

TEST_P(KnobGestures, ChangeTheValueWithinOneEdit) {
    const Gesture& g = GetParam();
    RecordingEffect effect;
    auto* editor = new OneKnobEditor(&effect);  // owned by the effect
    editor->open(nullptr);
    CAnimKnob* knob = editor->knob;
    knob->setValue(g.start);
    if (g.zoom > 0) knob->setZoomFactor(g.zoom);
    // Keys go to the view under the pointer when nothing has the focus.
    editor->getFrame()->onMouseMoved(kOnKnob, 0);
    effect.host.calls().clear();

    g.perform(*editor->getFrame());

    EXPECT_NEAR(knob->getValue(), g.expected, 1e-6f);
    std::vector<OpcodeAndIndex> bracket;
    if (g.edits) bracket = {{audioMasterBeginEdit, OneKnobEditor::kTag}, {audioMasterEndEdit, OneKnobEditor::kTag}};
    EXPECT_EQ(effect.editCalls(), bracket);
    if (g.expected != g.start) {
        ASSERT_FALSE(editor->heard.empty());
        EXPECT_NEAR(editor->heard.back(), g.expected, 1e-6f);
    } else {
        EXPECT_TRUE(editor->heard.empty()) << "no change, nothing to hear";
    }
    EXPECT_FALSE(editor->isEditing());
}

INSTANTIATE_TEST_SUITE_P(
    Toolkit, KnobGestures,
    testing::Values(
        Gesture{"DragUp100AddsHalf", 0, 0.2f, [](CFrame& f) { drag(f, 0, -100, 0); }, 0.7f},
        Gesture{"DragRight100AddsHalf", 0, 0.2f, [](CFrame& f) { drag(f, 100, 0, 0); }, 0.7f},
        Gesture{"DragDown40Subtracts", 0, 0.5f, [](CFrame& f) { drag(f, 0, 40, 0); }, 0.3f},
        Gesture{"DragUpAndLeftCancel", 0, 0.5f, [](CFrame& f) { drag(f, -30, -30, 0); }, 0.5f},
        Gesture{"DragStopsAtOne", 0, 0.8f, [](CFrame& f) { drag(f, 0, -500, 0); }, 1.0f},
        Gesture{"DragStopsAtZero", 0, 0.2f, [](CFrame& f) { drag(f, 0, 500, 0); }, 0.0f},
        Gesture{"ShiftDragZoom10", 10, 0.2f, [](CFrame& f) { drag(f, 0, -100, kShift); }, 0.25f},
        Gesture{"ShiftDragDefaultZoom", 0, 0.2f, [](CFrame& f) { drag(f, 0, -150, kShift); }, 0.7f},
        Gesture{"WheelUpStepsTenth", 0, 0.2f, [](CFrame& f) { f.onWheel(kOnKnob, 1.0f, 0); }, 0.3f},
        Gesture{"WheelDownStepsTenth", 0, 0.2f, [](CFrame& f) { f.onWheel(kOnKnob, -1.0f, 0); }, 0.1f},
        Gesture{"ShiftWheelStepsHundredth", 0, 0.2f, [](CFrame& f) { f.onWheel(kOnKnob, 1.0f, kShift); }, 0.21f},
        Gesture{"WheelStopsAtOne", 0, 0.95f, [](CFrame& f) { f.onWheel(kOnKnob, 1.0f, 0); }, 1.0f},
        Gesture{"ArrowUpStepsTenth", 0, 0.2f, [](CFrame& f) { key(f, VKEY_UP, 0); }, 0.3f},
        Gesture{"ArrowRightStepsTenth", 0, 0.2f, [](CFrame& f) { key(f, VKEY_RIGHT, 0); }, 0.3f},
        Gesture{"ArrowDownStepsTenth", 0, 0.2f, [](CFrame& f) { key(f, VKEY_DOWN, 0); }, 0.1f},
        Gesture{"ArrowLeftStepsTenth", 0, 0.2f, [](CFrame& f) { key(f, VKEY_LEFT, 0); }, 0.1f},
        Gesture{"ShiftArrowStepsHundredth", 0, 0.2f, [](CFrame& f) { key(f, VKEY_UP, MODIFIER_SHIFT); }, 0.21f},
        Gesture{"ArrowStopsAtZero", 0, 0.05f, [](CFrame& f) { key(f, VKEY_DOWN, 0); }, 0.0f},
        // A step that cannot move the knob is no edit at all.
        Gesture{"WheelUpAtOneSendsNothing", 0, 1.0f, [](CFrame& f) { f.onWheel(kOnKnob, 1.0f, 0); }, 1.0f, false},
        Gesture{"ArrowDownAtZeroSendsNothing", 0, 0.0f, [](CFrame& f) { key(f, VKEY_DOWN, 0); }, 0.0f, false},
        Gesture{"ShiftArrowRightAtOneSendsNothing", 0, 1.0f, [](CFrame& f) { key(f, VKEY_RIGHT, MODIFIER_SHIFT); },
                1.0f, false},
        // A host's value beyond the range: the step brings it back, an edit.
        Gesture{"WheelUpAboveTheRangeLimitsIt", 0, 1.5f, [](CFrame& f) { f.onWheel(kOnKnob, 1.0f, 0); }, 1.0f},
        Gesture{"CtrlClickSetsDefault", 0, 0.9f, [](CFrame& f) { f.onMouseDown(kOnKnob, kLButton | kControl); }, 0.5f},
        Gesture{"CtrlClickAtDefault", 0, 0.5f,
                [](CFrame& f) {
                    f.onMouseDown(kOnKnob, kLButton | kControl);
                    f.onMouseUp(kOnKnob, kControl);
                },
                0.5f}),
    [](const testing::TestParamInfo<Gesture>& tested) { return std::string(tested.param.name); });

TEST(CAnimKnob, ShiftPressedMidDragContinuesFromTheCurrentValue) {
    RecordingEffect effect;
    auto* editor = new OneKnobEditor(&effect);
    editor->open(nullptr);
    editor->knob->setValue(0.2f);
    editor->knob->setZoomFactor(10.0f);
    CFrame& frame = *editor->getFrame();
    frame.onMouseDown(kOnKnob, kLButton);
    frame.onMouseMoved(CPoint(kOnKnob.h, kOnKnob.v - 20), kLButton);           // +0.1 coarse
    frame.onMouseMoved(CPoint(kOnKnob.h, kOnKnob.v - 40), kLButton | kShift);  // starts fine here
    frame.onMouseMoved(CPoint(kOnKnob.h, kOnKnob.v - 60), kLButton | kShift);  // +0.01 fine
    frame.onMouseUp(CPoint(kOnKnob.h, kOnKnob.v - 60), kShift);
    EXPECT_NEAR(editor->knob->getValue(), 0.31f, 1e-6f);
}

TEST(CAnimKnob, ClicksOutsideTheKnobReachNothing) {
    RecordingEffect effect;
    auto* editor = new OneKnobEditor(&effect);
    editor->open(nullptr);
    effect.host.calls().clear();
    CFrame& frame = *editor->getFrame();
    frame.onMouseDown(CPoint(60, 60), kLButton);
    frame.onMouseMoved(CPoint(60, 0), kLButton);
    frame.onMouseUp(CPoint(60, 0), 0);
    frame.onWheel(CPoint(60, 60), 1.0f, 0);
    EXPECT_FLOAT_EQ(editor->knob->getValue(), 0.2f);
    EXPECT_TRUE(effect.editCalls().empty());
}

TEST(CAnimKnob, TheRightButtonDoesNotTurnIt) {
    RecordingEffect effect;
    auto* editor = new OneKnobEditor(&effect);
    editor->open(nullptr);
    CFrame& frame = *editor->getFrame();
    frame.onMouseDown(kOnKnob, kRButton);
    frame.onMouseMoved(CPoint(kOnKnob.h, kOnKnob.v - 100), kRButton);
    frame.onMouseUp(CPoint(kOnKnob.h, kOnKnob.v - 100), 0);
    EXPECT_FLOAT_EQ(editor->knob->getValue(), 0.2f);
}

TEST(CAnimKnob, ADragAsksTheHostToIdleUntilReleased) {
    RecordingEffect effect;
    auto* editor = new OneKnobEditor(&effect);
    editor->open(nullptr);
    CFrame& frame = *editor->getFrame();
    effect.host.calls().clear();
    frame.onMouseDown(kOnKnob, kLButton);
    editor->idle();
    frame.onMouseMoved(CPoint(kOnKnob.h, kOnKnob.v - 10), kLButton);
    editor->idle();
    frame.onMouseUp(CPoint(kOnKnob.h, kOnKnob.v - 10), 0);
    editor->idle();
    const std::vector<OpcodeAndIndex> expected = {{audioMasterBeginEdit, OneKnobEditor::kTag},
                                                  {audioMasterIdle, 0},
                                                  {audioMasterIdle, 0},
                                                  {audioMasterEndEdit, OneKnobEditor::kTag}};
    EXPECT_EQ(effect.calls(), expected);
}

TEST(CAnimKnob, ClosingMidDragEndsTheEdit) {
    RecordingEffect effect;
    auto* editor = new OneKnobEditor(&effect);
    editor->open(nullptr);
    effect.host.calls().clear();
    editor->getFrame()->onMouseDown(kOnKnob, kLButton);
    editor->close();
    const std::vector<OpcodeAndIndex> expected = {{audioMasterBeginEdit, OneKnobEditor::kTag},
                                                  {audioMasterEndEdit, OneKnobEditor::kTag}};
    EXPECT_EQ(effect.calls(), expected);
}

}  // namespace

namespace {

struct CircularCase {
    VstInt32 mode;
    CPoint press;
    CPoint release;
    float expected;
};

// The circular modes span 270 degrees, lower left through the top to lower
// right; points far from the knob give clean angles.
TEST(CAnimKnob, CircularModesFollowThePointersAngle) {
    const CPoint above(13, -1000), left(-1000, 12), right(1000, 12), below(13, 1000);
    const CircularCase cases[] = {
        {0, above, above, 0.5f},   {0, left, left, 0.1667f},   {0, kOnKnob, right, 0.8333f},
        {0, kOnKnob, below, 0.0f}, {1, above, right, 0.5333f},  // 0.2 + a quarter turn
        {1, right, left, 0.0f},                                 // half a turn down past the start
    };
    for (const CircularCase& c : cases) {
        RecordingEffect effect;
        auto* editor = new OneKnobEditor(&effect);
        editor->open(nullptr);
        editor->setKnobMode(c.mode);
        CFrame& frame = *editor->getFrame();
        // The press must land on the knob; the drag then goes where it goes.
        frame.onMouseDown(kOnKnob, kLButton);
        if (c.press != kOnKnob) frame.onMouseMoved(c.press, kLButton);
        if (c.mode == 1) editor->knob->setValue(0.2f);
        frame.onMouseMoved(c.release, kLButton);
        frame.onMouseUp(c.release, 0);
        EXPECT_NEAR(editor->knob->getValue(), c.expected, 1e-3f) << "mode " << c.mode;
    }
}

}  // namespace
