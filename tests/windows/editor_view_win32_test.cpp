// The editor's VST 3 view in a real host HWND, under wine with an X server:
// the host only pumps its messages, as a VST 3 host does (it sends no idle),
// and the editor's own timer draws it, follows changes and brings the
// user's input in.
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "editor/EqualizerEditor.h"
#include "plugin/EqualizerPlugin.h"
#include "shell/ParameterTable.h"
#include "tests/support/Win32HostWindow.h"
#include "tests/vst3host/Ptr.h"
#include "toolkit/CFrame.h"
#include "toolkit/ModuleHandle.h"
#include "vst3/EditorView.h"

namespace {

using namespace vst3;
using testsupport::capturePixels;
using testsupport::pumpMessages;
using testsupport::pumpUntil;
using vst3host::Ptr;

constexpr int kWidth = 629;
constexpr int kHeight = 340;

struct HostCall {
    VstInt32 opcode;
    VstInt32 index;
};

std::vector<HostCall> heard;
std::function<void(VstInt32 opcode)> answer;

VstIntPtr VSTCALLBACK recordingHost(AEffect*, VstInt32 opcode, VstInt32 index, VstIntPtr, void*, float) {
    if (opcode == audioMasterVersion) return 2400;
    if (opcode == audioMasterBeginEdit || opcode == audioMasterAutomate || opcode == audioMasterEndEdit) {
        heard.push_back({opcode, index});
        if (answer) answer(opcode);
    }
    return 0;
}

class EditorViewInHwnd : public testing::Test {
protected:
    static void SetUpTestSuite() {
        platform::setModuleHandle(GetModuleHandleW(nullptr));
        sharedHost = testsupport::createHostWindow(kWidth, kHeight);
        pumpMessages(50);
    }
    static void TearDownTestSuite() {
        if (sharedHost) DestroyWindow(sharedHost);
        pumpMessages(50);
    }
    void SetUp() override {
        heard.clear();
        answer = nullptr;
        ASSERT_NE(sharedHost, nullptr);
    }
    void TearDown() override {
        answer = nullptr;
        view.reset();
        effect.reset();
        pumpMessages(20);
    }

    tresult attach() { return view->attached(sharedHost, kPlatformTypeHWND); }
    editor::EqualizerEditor* ui() const { return static_cast<editor::EqualizerEditor*>(effect->getEditor()); }
    HWND child() const { return GetWindow(sharedHost, GW_CHILD); }
    // The window against the editor's frame buffer in `area`.
    int differingPixels(const RECT& area) {
        const std::vector<uint32_t> shown = capturePixels(child(), area);
        if (shown.empty() || !ui()->getFrame()) return -1;
        int differing = 0;
        const int width = area.right - area.left;
        for (size_t i = 0; i < shown.size(); ++i) {
            const int x = area.left + static_cast<int>(i) % width, y = area.top + static_cast<int>(i) / width;
            if (shown[i] != (ui()->getFrame()->getPixel(x, y) & 0xffffffu)) ++differing;
        }
        return differing;
    }

    static HWND sharedHost;
    std::unique_ptr<plugin::EqualizerPlugin> effect = std::make_unique<plugin::EqualizerPlugin>(recordingHost);
    Ptr<EditorView> view = Ptr<EditorView>::adopt(new EditorView(effect->getEditor()));
};

HWND EditorViewInHwnd::sharedHost = nullptr;

const RECT kWhole{0, 0, kWidth, kHeight};

TEST_F(EditorViewInHwnd, TheHostsMessageLoopAloneDrawsTheEditorAndEveryChange) {
    ASSERT_EQ(attach(), kResultOk);
    ASSERT_NE(child(), nullptr);
    RECT client{};
    GetClientRect(child(), &client);
    EXPECT_EQ(client.right, kWidth);
    EXPECT_EQ(client.bottom, kHeight);

    ASSERT_TRUE(pumpUntil([&] { return ui()->getFrame()->getRedrawPass() > 0; })) << "the editor's timer idled it";
    ASSERT_TRUE(pumpUntil([&] { return differingPixels(kWhole) == 0; }));
    // Not a black window matching a black buffer: the background is drawn.
    const std::vector<uint32_t> all = capturePixels(child(), kWhole);
    int black = 0;
    for (uint32_t p : all) black += p == 0;
    EXPECT_LT(black, static_cast<int>(all.size()) / 2);

    const RECT gainKnob1{77, 19, 119, 55};
    const std::vector<uint32_t> before = capturePixels(child(), gainKnob1);
    effect->setParameter(shell::gainIndex(1), 1.0f);
    ASSERT_TRUE(pumpUntil([&] { return capturePixels(child(), gainKnob1) != before; }));
    EXPECT_TRUE(pumpUntil([&] { return differingPixels(gainKnob1) == 0; }));
}

TEST_F(EditorViewInHwnd, AKnobDraggedInTheWindowReachesTheHostAsAGesture) {
    ASSERT_EQ(attach(), kResultOk);
    pumpMessages(50);
    const VstInt32 freq4 = 11;  // 207, 69 - 249, 105
    const float before = effect->getParameter(freq4);
    SendMessageW(child(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(228, 87));
    SendMessageW(child(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(228, 47));
    SendMessageW(child(), WM_LBUTTONUP, 0, MAKELPARAM(228, 47));
    ASSERT_TRUE(pumpUntil([&] { return !heard.empty() && heard.back().opcode == audioMasterEndEdit; }));
    EXPECT_NEAR(effect->getParameter(freq4), before + 0.2f, 1e-4f);
    EXPECT_EQ(heard.front().opcode, audioMasterBeginEdit);
    EXPECT_EQ(heard[heard.size() - 2].opcode, audioMasterAutomate);
    for (const HostCall& call : heard) EXPECT_EQ(call.index, freq4);
}

TEST_F(EditorViewInHwnd, RemovedTakesTheWindowAndItsTimerAway) {
    ASSERT_EQ(attach(), kResultOk);
    const HWND window = child();
    EXPECT_EQ(attach(), kResultFalse) << "attached twice";
    EXPECT_EQ(child(), window);
    EXPECT_EQ(GetWindow(window, GW_HWNDNEXT), nullptr) << "one window";
    EXPECT_EQ(view->removed(), kResultOk);
    EXPECT_FALSE(IsWindow(window));
    EXPECT_FALSE(ui()->isEditorOpen());
    EXPECT_EQ(view->removed(), kResultFalse);
    pumpMessages(100);  // a tick left running would idle a closed editor

    ASSERT_EQ(attach(), kResultOk) << "and attached again";
    EXPECT_TRUE(pumpUntil([&] { return ui()->getFrame() && ui()->getFrame()->getRedrawPass() > 0; }));
}

TEST_F(EditorViewInHwnd, AViewReleasedWhileAttachedClosesTheEditor) {
    ASSERT_EQ(attach(), kResultOk);
    const HWND window = child();
    view.reset();
    EXPECT_FALSE(IsWindow(window));
    EXPECT_FALSE(ui()->isEditorOpen());
    pumpMessages(100);
}

TEST_F(EditorViewInHwnd, AParentThatIsNoWindowFailsTheAttach) {
    EXPECT_EQ(view->attached(reinterpret_cast<void*>(0x1234), kPlatformTypeHWND), kResultFalse);
    EXPECT_FALSE(view->isAttached());
    EXPECT_FALSE(ui()->isEditorOpen());
}

// A host that closes the editor from inside the gesture's calls, which come
// from inside the editor's timer.
TEST_F(EditorViewInHwnd, ClosingFromInsideTheGestureIsSafe) {
    for (const bool release : {false, true}) {
        heard.clear();
        if (!view) view = Ptr<EditorView>::adopt(new EditorView(effect->getEditor()));
        ASSERT_EQ(attach(), kResultOk);
        const HWND window = child();
        bool done = false;
        answer = [&](VstInt32 opcode) {
            if (opcode != audioMasterAutomate || done) return;
            done = true;
            if (release)
                view.reset();
            else
                view->removed();
        };
        SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(228, 87));
        SendMessageW(window, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(228, 47));
        ASSERT_TRUE(pumpUntil([&] { return done; }));
        pumpMessages(100);
        answer = nullptr;
        EXPECT_EQ(heard.back().opcode, audioMasterEndEdit) << (release ? "released" : "removed");
        EXPECT_FALSE(IsWindow(window));
        EXPECT_FALSE(ui()->isEditorOpen());
    }
}

}  // namespace
