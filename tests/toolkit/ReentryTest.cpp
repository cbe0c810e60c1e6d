// A host that calls back into the editor from inside the callbacks of a
// gesture: closing or reopening the editor takes the window away at once,
// while the frame and its views stay until the event that made the call has
// been handled; the gesture ends for the host; idle does not recurse.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "ToolkitTestSupport.h"

namespace {

using testsupport::OpcodeAndIndex;

const CPoint kOnKnob(12, 12);

// Counts its deletion: when the frame let its views go.
class Sentinel : public CView {
public:
    explicit Sentinel(int* deletions) : CView(CRect(100, 0, 110, 10)), deleted(deletions) {}
    ~Sentinel() override { ++*deleted; }
    int* deleted;
};

enum class Action { close, reopen };

struct Reentry {
    const char* name;
    std::function<void(RecordingEffect&, CFrame&)> gesture;
    bool oneCall;     // the whole gesture is one event: nothing outside holds the frame
    VstInt32 during;  // the host callback that calls back in
    Action action;
};

// Cases print as their names in test output.
void PrintTo(const Reentry& c, std::ostream* out) { *out << c.name; }

void ctrlClick(RecordingEffect&, CFrame& f) { f.onMouseDown(kOnKnob, kLButton | kControl); }
void wheel(RecordingEffect&, CFrame& f) { f.onWheel(kOnKnob, 1.0f, 0); }
void hostKey(RecordingEffect& e, CFrame&) { e.dispatcher(effEditKeyDown, 0, VKEY_UP, nullptr, 0.0f); }
void drag(RecordingEffect&, CFrame& f) {
    f.onMouseDown(kOnKnob, kLButton);
    f.onMouseMoved(CPoint(kOnKnob.h, kOnKnob.v - 40), kLButton);
    f.onMouseUp(CPoint(kOnKnob.h, kOnKnob.v - 40), 0);
}

class ClosedFromACallback : public testing::TestWithParam<Reentry> {};

TEST_P(ClosedFromACallback, FreesNothingInUseAndEndsTheGesture) {
    const Reentry& c = GetParam();
    RecordingEffect effect;
    auto* editor = new OneKnobEditor(&effect);
    editor->automates = true;
    ASSERT_EQ(effect.dispatcher(effEditOpen, 0, 0, nullptr, 0.0f), 1);
    CFrame* first = editor->getFrame();
    int deleted = 0;
    first->addView(new Sentinel(&deleted));
    first->onMouseMoved(kOnKnob, 0);  // keys go to the view under the mouse
    int deletedInCallback = -1;
    effect.host.reenter = [&](VstInt32 opcode) {
        if (opcode != c.during || deletedInCallback >= 0) return;
        effect.dispatcher(effEditClose, 0, 0, nullptr, 0.0f);
        if (c.action == Action::reopen) {
            EXPECT_EQ(effect.dispatcher(effEditOpen, 0, 0, nullptr, 0.0f), 1);
        }
        EXPECT_FALSE(first->isOpen()) << "the window went at once";
        deletedInCallback = deleted;
    };
    effect.host.calls().clear();
    {
        // A window system delivering several events holds the frame meanwhile.
        CReferenceHold windowSystem(c.oneCall ? nullptr : first);
        c.gesture(effect, *first);
        if (!c.oneCall) {
            EXPECT_EQ(deleted, 0);
        }
    }
    EXPECT_EQ(deletedInCallback, 0) << "the views outlived the callback";
    EXPECT_EQ(deleted, 1) << "and went once the gesture's event was handled";

    const std::vector<OpcodeAndIndex> calls = effect.editCalls();
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls.front().opcode, audioMasterBeginEdit);
    EXPECT_EQ(calls.back().opcode, audioMasterEndEdit);
    EXPECT_EQ(calls.size(), c.during == audioMasterBeginEdit ? 2u : 3u) << "no change once the window is gone";
    EXPECT_FALSE(editor->isEditing());
    if (c.action == Action::reopen) {
        ASSERT_NE(editor->getFrame(), nullptr);
        EXPECT_TRUE(editor->getFrame()->isOpen());
    } else {
        EXPECT_EQ(editor->getFrame(), nullptr);
    }
    effect.host.reenter = nullptr;
}

std::vector<Reentry> reentries() {
    struct Kind {
        const char* name;
        std::function<void(RecordingEffect&, CFrame&)> gesture;
        bool oneCall;
    };
    const Kind kinds[] = {
        {"CtrlClick", ctrlClick, true}, {"Wheel", wheel, true}, {"HostKey", hostKey, true}, {"Drag", drag, false}};
    const std::pair<const char*, VstInt32> callbacks[] = {
        {"InBeginEdit", audioMasterBeginEdit}, {"InAutomate", audioMasterAutomate}, {"InEndEdit", audioMasterEndEdit}};
    std::vector<Reentry> out;
    static std::vector<std::string> names;  // the cases' names live as long as the cases
    for (const Kind& k : kinds)
        for (const auto& cb : callbacks)
            for (Action a : {Action::close, Action::reopen}) {
                names.push_back(std::string(k.name) + (a == Action::close ? "Close" : "Reopen") + cb.first);
                out.push_back(Reentry{nullptr, k.gesture, k.oneCall, cb.second, a});
            }
    for (size_t i = 0; i < out.size(); ++i) out[i].name = names[i].c_str();
    return out;
}

INSTANTIATE_TEST_SUITE_P(Toolkit, ClosedFromACallback, testing::ValuesIn(reentries()),
                         [](const testing::TestParamInfo<Reentry>& tested) { return std::string(tested.param.name); });

// A host answering audioMasterIdle with effEditIdle while a drag is under way:
// one audioMasterIdle per idle, the idle it gets back does nothing.
TEST(EditorIdle, CalledFromItsOwnAudioMasterIdleDoesNothing) {
    RecordingEffect effect;
    auto* editor = new OneKnobEditor(&effect);
    effect.dispatcher(effEditOpen, 0, 0, nullptr, 0.0f);
    editor->getFrame()->onMouseDown(kOnKnob, kLButton);
    int depth = 0;
    effect.host.reenter = [&](VstInt32 opcode) {
        if (opcode != audioMasterIdle || depth >= 8) return;  // a cap: a fault fails, not crashes
        ++depth;
        effect.dispatcher(effEditIdle, 0, 0, nullptr, 0.0f);
        --depth;
    };
    effect.host.calls().clear();
    effect.dispatcher(effEditIdle, 0, 0, nullptr, 0.0f);
    effect.dispatcher(effEditIdle, 0, 0, nullptr, 0.0f);
    const std::vector<OpcodeAndIndex> twice = {{audioMasterIdle, 0}, {audioMasterIdle, 0}};
    EXPECT_EQ(effect.calls(), twice);
    effect.host.reenter = nullptr;
    editor->getFrame()->onMouseUp(kOnKnob, 0);
}

}  // namespace
