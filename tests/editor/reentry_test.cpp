// Hosts that call back into the plug-in from inside its own calls to them:
// they idle the editor from audioMasterIdle, close or reopen it, or close the
// whole effect, from audioMasterBeginEdit, audioMasterAutomate and
// audioMasterEndEdit. Nothing recurses, nothing in use is freed (the
// sanitizer build runs these), and every gesture begun ends for the host
// unless the host closed the effect.
#include <algorithm>
#include <string>

#include "EditorFixture.h"
#include "shell/ParameterTable.h"
#include "toolkit/CEvents.h"

namespace {

using shell::gainIndex;

enum class Action { closeEditor, reopenEditor, closeEffect };

struct Reentry {
    const char* name;
    VstInt32 during;  // the host callback that calls back in
    Action action;
};

// Cases print as their names in test output.
void PrintTo(const Reentry& c, std::ostream* out) { *out << c.name; }

class HostCallsBack : public EditorFixture, public ::testing::WithParamInterface<Reentry> {
protected:
    VstIntPtr dispatch(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0) {
        return effect->dispatcher(effect, opcode, index, value, nullptr, 0.0f);
    }
    // Puts the mouse over a knob, so the host's arrow keys reach it.
    void pointAt(VstInt32 index) {
        const CRect r = ui->knobFor(index)->getViewSize();
        ui->getFrame()->onMouseMoved(CPoint(r.left + r.width() / 2, r.top + r.height() / 2), 0);
    }
};

// An arrow key from the host turns the knob under the mouse: a whole gesture
// (begin, automate, end) inside one dispatcher call.
TEST_P(HostCallsBack, DuringAKeyGestureWhateverItCloses) {
    const Reentry c = GetParam();
    const VstInt32 index = gainIndex(2);
    openEditor();
    idle();
    pointAt(index);
    CFrame* firstFrame = ui->getFrame();
    bool done = false;
    host.reenter = [&](VstInt32 opcode) {
        if (opcode != c.during || done) return;
        done = true;
        switch (c.action) {
            case Action::closeEditor:
                dispatch(effEditClose);
                break;
            case Action::reopenEditor:
                dispatch(effEditClose);
                EXPECT_EQ(dispatch(effEditOpen), 1);
                break;
            case Action::closeEffect:
                EXPECT_EQ(dispatch(effClose), 1);
                break;
        }
        EXPECT_FALSE(firstFrame->isOpen()) << "the window went at once";
    };
    takeCalls();
    EXPECT_EQ(dispatch(effEditKeyDown, 0, VKEY_UP), 1);
    EXPECT_TRUE(done);

    // The gesture ends for the host whatever of the editor was closed, and
    // a change comes only while the window is there. Once the effect is
    // closed the host hears nothing more from it.
    std::vector<VstInt32> expected = {audioMasterBeginEdit, audioMasterAutomate, audioMasterEndEdit};
    if (c.action == Action::closeEffect)
        expected.resize(static_cast<size_t>(std::find(expected.begin(), expected.end(), c.during) - expected.begin()) +
                        1);
    else if (c.during == audioMasterBeginEdit)
        expected.erase(expected.begin() + 1);
    std::vector<VstInt32> heard;
    for (const host::HostCall& call : takeCalls()) heard.push_back(call.opcode);
    EXPECT_EQ(heard, expected);

    if (c.action == Action::closeEffect) {
        effect = nullptr;  // destroyed when the key's call returned
        return;
    }
    EXPECT_NEAR(plugin->getParameter(index), c.during == audioMasterBeginEdit ? 0.5f : 0.6f, 1e-6f);
    EXPECT_EQ(ui->isEditorOpen(), c.action == Action::reopenEditor);
    if (c.action == Action::reopenEditor) {
        ASSERT_NE(ui->getFrame(), nullptr);
        idle();
        EXPECT_EQ(ui->knobFor(index)->getValue(), plugin->getParameter(index));
        EXPECT_EQ(readout(index), c.during == audioMasterBeginEdit ? "0.0 dB" : "4.0 dB");
    } else {
        EXPECT_EQ(ui->getFrame(), nullptr);
    }
    // The editor goes on working.
    host.reenter = nullptr;
    closeEditor();
    openEditor();
    idle();
    EXPECT_EQ(ui->knobFor(index)->getValue(), plugin->getParameter(index));
}

INSTANTIATE_TEST_SUITE_P(
    Editor, HostCallsBack,
    ::testing::Values(Reentry{"CloseEditorInBeginEdit", audioMasterBeginEdit, Action::closeEditor},
                      Reentry{"CloseEditorInAutomate", audioMasterAutomate, Action::closeEditor},
                      Reentry{"CloseEditorInEndEdit", audioMasterEndEdit, Action::closeEditor},
                      Reentry{"ReopenEditorInBeginEdit", audioMasterBeginEdit, Action::reopenEditor},
                      Reentry{"ReopenEditorInAutomate", audioMasterAutomate, Action::reopenEditor},
                      Reentry{"ReopenEditorInEndEdit", audioMasterEndEdit, Action::reopenEditor},
                      Reentry{"CloseEffectInBeginEdit", audioMasterBeginEdit, Action::closeEffect},
                      Reentry{"CloseEffectInAutomate", audioMasterAutomate, Action::closeEffect},
                      Reentry{"CloseEffectInEndEdit", audioMasterEndEdit, Action::closeEffect}),
    [](const ::testing::TestParamInfo<Reentry>& tested) { return std::string(tested.param.name); });

// The classic answer to audioMasterIdle is an idle call: during a drag the
// editor asks once per idle and the idle it gets back does nothing.
TEST_F(EditorFixture, AnIdleFromTheHostsAnswerToAudioMasterIdleDoesNotRecurse) {
    openEditor();
    idle();
    int depth = 0, deepest = 0;
    host.reenter = [&](VstInt32 opcode) {
        if (opcode != audioMasterIdle || depth >= 8) return;  // the cap keeps a fault a failure, not a crash
        ++depth;
        deepest = std::max(deepest, depth);
        idle();
        --depth;
    };
    const CRect r = ui->knobFor(gainIndex(4))->getViewSize();
    const CPoint centre(r.left + 20, r.top + 18);
    ui->getFrame()->onMouseDown(centre, kLButton);
    takeCalls();
    idle(3);
    EXPECT_EQ(host.calls().count(audioMasterIdle), 3u);
    EXPECT_EQ(deepest, 1);
    ui->getFrame()->onMouseMoved(CPoint(centre.h, centre.v - 20), kLButton);
    ui->getFrame()->onMouseUp(CPoint(centre.h, centre.v - 20), 0);
    idle();
    EXPECT_EQ(host.calls().count(audioMasterIdle), 3u) << "no gesture, no audioMasterIdle";
    EXPECT_NEAR(plugin->getParameter(gainIndex(4)), 0.6f, 1e-6f);
}

// Opening anew during a drag closes the old window first, which ends the drag:
// a host that answers that audioMasterEndEdit with an idle and another open
// gets the idle done, the inner open refused and the outer one completed.
TEST_F(EditorFixture, AnOpenFromInsideTheOpensOwnCloseIsRefused) {
    openEditor();
    const CRect r = ui->knobFor(gainIndex(1))->getViewSize();
    ui->getFrame()->onMouseDown(CPoint(r.left + 20, r.top + 18), kLButton);
    VstIntPtr inner = -1;
    host.reenter = [&](VstInt32 opcode) {
        if (opcode != audioMasterEndEdit) return;
        idle();
        inner = effect->dispatcher(effect, effEditOpen, 0, 0, nullptr, 0.0f);
    };
    takeCalls();
    EXPECT_EQ(effect->dispatcher(effect, effEditOpen, 0, 0, nullptr, 0.0f), 1);
    EXPECT_EQ(inner, 0);
    EXPECT_TRUE(ui->isEditorOpen());
    ASSERT_NE(ui->getFrame(), nullptr);
    EXPECT_EQ(ui->getFrame()->getNbViews(), 64);
    const auto calls = takeCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].opcode, audioMasterEndEdit);
}

// Closing during a drag ends it; a host that answers that audioMasterEndEdit
// by opening the editor again gets a whole new window, the close under way
// leaving it alone.
TEST_F(EditorFixture, AnOpenFromTheEndOfADragThatACloseCutShortStands) {
    openEditor();
    const CRect r = ui->knobFor(gainIndex(1))->getViewSize();
    ui->getFrame()->onMouseDown(CPoint(r.left + 20, r.top + 18), kLButton);
    host.reenter = [&](VstInt32 opcode) {
        if (opcode == audioMasterEndEdit) {
            EXPECT_EQ(effect->dispatcher(effect, effEditOpen, 0, 0, nullptr, 0.0f), 1);
        }
    };
    closeEditor();
    host.reenter = nullptr;
    EXPECT_TRUE(ui->isEditorOpen());
    ASSERT_NE(ui->knobFor(gainIndex(1)), nullptr);
    plugin->setParameter(gainIndex(1), 1.0f);
    EXPECT_EQ(readout(gainIndex(1)), "20.0 dB");
    idle();
}

}  // namespace
