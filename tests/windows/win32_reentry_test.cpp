// Hosts that call back into the editor from inside its callbacks, with the
// Win32 back end in a real host window under wine: the input the window
// queued is handed to the frame at idle, the knob's gesture calls the host,
// and the host closes or reopens the editor there, or idles it from
// audioMasterIdle. The window goes at once, nothing in use is freed, the
// gesture ends for the host, nothing recurses. And a parent that is no
// window fails the open without a word on standard output or error.
#include <io.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/EffectHost.h"
#include "tests/support/Win32HostWindow.h"
#include "toolkit/AEffGUIEditor.h"
#include "toolkit/CAnimKnob.h"
#include "toolkit/CFrame.h"
#include "toolkit/platform/ModuleInstanceWin32.h"

namespace {

constexpr int kWidth = 120;
constexpr int kHeight = 80;
constexpr VstInt32 kTag = 3;
// How long the host's loop runs after each step: wine maps and delivers
// meanwhile.
constexpr int kSettle = 100;

using testsupport::pumpMessages;

// An effect whose host records the calls and may call back in.
class CallingBackEffect : public AudioEffect {
public:
    CallingBackEffect() : AudioEffect(testsupport::HostRecorder::callback, 1, 4) {}

    testsupport::HostRecorder host;
    HWND parent = nullptr;

    VstIntPtr dispatch(VstInt32 opcode, void* ptr = nullptr) { return dispatcher(opcode, 0, 0, ptr, 0.0f); }
    size_t count(VstInt32 opcode) const { return host.calls().count(opcode); }
};

// Counts its deletion: when the frame let its views go.
class Sentinel : public CView {
public:
    Sentinel() : CView(CRect(100, 0, 110, 10)) {}
    ~Sentinel() override { ++deleted; }
    static int deleted;
};

int Sentinel::deleted = 0;

// One knob over the top left of a frame in the host's window; its changes
// go to the host as automation.
class KnobEditor : public AEffGUIEditor, public CControlListener {
public:
    explicit KnobEditor(AudioEffect* owner) : AEffGUIEditor(owner) { rect = ERect{0, 0, kHeight, kWidth}; }
    ~KnobEditor() override { close(); }

    bool open(void* parent) override {
        if (!AEffGUIEditor::open(parent)) return false;
        frame = new CFrame(CRect(0, 0, kWidth, kHeight), parent, this);
        auto* knob = new CAnimKnob(CRect(0, 0, 60, 60), this, kTag, 13, 36, nullptr, CPoint(0, 0));
        knob->setValue(0.2f);
        frame->addView(knob);
        frame->addView(new Sentinel);
        if (frame->isOpen()) return true;
        close();
        return false;
    }
    void valueChanged(CDrawContext*, CControl* control) override {
        effect->setParameterAutomated(control->getTag(), control->getValue());
    }
};

class HostCallsBack : public testing::Test {
protected:
    static void SetUpTestSuite() {
        platform::setModuleHandle(GetModuleHandleW(nullptr));
        host = testsupport::createHostWindow(kWidth + 80, kHeight + 80);
        pumpMessages(kSettle);
    }
    static void TearDownTestSuite() {
        if (host) DestroyWindow(host);
        pumpMessages(kSettle);
    }
    void SetUp() override {
        ASSERT_NE(host, nullptr);
        effect.parent = host;
        ASSERT_EQ(effect.dispatch(effEditOpen, host), 1);
        child = reinterpret_cast<HWND>(editor->getFrame()->getNativeWindow());
        ASSERT_TRUE(IsWindow(child));
        effect.host.calls().clear();
    }
    void TearDown() override {
        effect.host.reenter = nullptr;
        effect.dispatch(effEditClose);
        if (GetCapture()) ReleaseCapture();
        pumpMessages(kSettle);
    }
    // A drag of the knob, queued by the window; the idle hands it over.
    void drag() {
        SendMessageW(child, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(30, 30));
        SendMessageW(child, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(30, 10));
        SendMessageW(child, WM_LBUTTONUP, 0, MAKELPARAM(30, 10));
    }

    static HWND host;
    CallingBackEffect effect;
    KnobEditor* editor = new KnobEditor(&effect);  // owned by the effect
    HWND child = nullptr;
};

HWND HostCallsBack::host = nullptr;

struct Case {
    VstInt32 during;
    bool reopen;
};

TEST_F(HostCallsBack, ClosingOrReopeningFromAGesturesCallbacksIsSafe) {
    const Case cases[] = {{audioMasterBeginEdit, false}, {audioMasterAutomate, false}, {audioMasterEndEdit, false},
                          {audioMasterBeginEdit, true},  {audioMasterAutomate, true},  {audioMasterEndEdit, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "callback " << c.during << (c.reopen ? ", reopened" : ", closed"));
        if (!editor->getFrame()) {
            ASSERT_EQ(effect.dispatch(effEditOpen, host), 1);
        }
        child = reinterpret_cast<HWND>(editor->getFrame()->getNativeWindow());
        const HWND closedChild = child;
        int deletedInCallback = -1;
        bool done = false;
        const int deletedBefore = Sentinel::deleted;
        effect.host.calls().clear();
        effect.host.reenter = [&](VstInt32 opcode) {
            if (opcode != c.during || done) return;
            done = true;
            effect.dispatch(effEditClose);
            EXPECT_FALSE(IsWindow(closedChild)) << "the window went at once";
            if (c.reopen) {
                EXPECT_EQ(effect.dispatch(effEditOpen, effect.parent), 1);
            }
            deletedInCallback = Sentinel::deleted;
        };
        drag();
        effect.dispatch(effEditIdle);
        EXPECT_EQ(deletedInCallback, deletedBefore) << "the views outlived the callback";
        EXPECT_EQ(Sentinel::deleted, deletedBefore + 1) << "and went when the idle had handed the drag over";
        pumpMessages(kSettle);
        effect.dispatch(effEditIdle);

        std::vector<VstInt32> edits;
        for (const host::HostCall& call : testsupport::withoutIdle(effect.host.calls().calls()))
            edits.push_back(call.opcode);
        ASSERT_FALSE(edits.empty());
        EXPECT_EQ(edits.front(), audioMasterBeginEdit);
        EXPECT_EQ(edits.back(), audioMasterEndEdit);
        EXPECT_EQ(effect.count(audioMasterEndEdit), 1u);
        EXPECT_EQ(effect.count(audioMasterAutomate), c.during == audioMasterBeginEdit ? 0u : 1u);
        EXPECT_FALSE(IsWindow(closedChild));
        EXPECT_EQ(editor->getFrame() != nullptr, c.reopen);
        if (c.reopen) {
            EXPECT_TRUE(editor->getFrame()->isOpen());
            EXPECT_EQ(GetParent(reinterpret_cast<HWND>(editor->getFrame()->getNativeWindow())), host);
        }
    }
}

TEST_F(HostCallsBack, AnIdleFromTheAnswerToAudioMasterIdleDoesNothing) {
    SendMessageW(child, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(30, 30));
    effect.dispatch(effEditIdle);  // the press arrives: a gesture begins
    int depth = 0;
    effect.host.reenter = [&](VstInt32 opcode) {
        if (opcode != audioMasterIdle || depth >= 8) return;  // a cap: a fault fails, not crashes
        ++depth;
        effect.dispatch(effEditIdle);
        --depth;
    };
    effect.host.calls().clear();
    effect.dispatch(effEditIdle);
    effect.dispatch(effEditIdle);
    const std::vector<testsupport::OpcodeAndIndex> twice = {{audioMasterIdle, 0}, {audioMasterIdle, 0}};
    EXPECT_EQ(testsupport::opcodesAndIndices(effect.host.calls().calls()), twice);
    effect.host.reenter = nullptr;
    SendMessageW(child, WM_LBUTTONUP, 0, MAKELPARAM(30, 30));
    effect.dispatch(effEditIdle);
}

// Standard output and error, sent to files of their own while it lives.
class OutputCapture {
public:
    OutputCapture() {
        std::fflush(nullptr);
        for (int fd : {1, 2}) {
            files[fd] = std::tmpfile();
            saved[fd] = _dup(fd);
            _dup2(_fileno(files[fd]), fd);
        }
    }
    // What was written to fd meanwhile; ends the capture.
    long written(int fd) {
        if (saved[fd] >= 0) {
            std::fflush(nullptr);
            for (int f : {1, 2}) {
                _dup2(saved[f], f);
                _close(saved[f]);
                saved[f] = -1;
            }
        }
        std::fseek(files[fd], 0, SEEK_END);
        return std::ftell(files[fd]);
    }

private:
    std::FILE* files[3] = {};
    int saved[3] = {-1, -1, -1};
};

TEST(Win32EditorOpen, AParentThatIsNoWindowFailsWithoutAWord) {
    platform::setModuleHandle(GetModuleHandleW(nullptr));
    CallingBackEffect effect;
    new KnobEditor(&effect);  // owned by the effect
    OutputCapture capture;
    const VstIntPtr opened = effect.dispatch(effEditOpen, reinterpret_cast<void*>(0x1234));
    effect.dispatch(effEditIdle);
    effect.dispatch(effEditClose);
    EXPECT_EQ(capture.written(1), 0L);
    EXPECT_EQ(capture.written(2), 0L);
    EXPECT_EQ(opened, 0);
}

}  // namespace
