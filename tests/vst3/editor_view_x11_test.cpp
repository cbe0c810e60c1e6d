// The editor's VST 3 view in a real X11 window, as a Linux host shows it:
// the host's window is the parent, the host's run loop (the test host's
// RunLoop, fired by the test) is all that ever idles the editor, and the
// user's drag, synthesised with XTest, reaches the host as a gesture.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "editor/EqualizerEditor.h"
#include "plugin/EqualizerPlugin.h"
#include "shell/ParameterTable.h"
#include "tests/vst3host/PlugFrame.h"
#include "tests/vst3host/Ptr.h"
#include "tests/vst3host/RunLoop.h"
#include "toolkit/CAnimKnob.h"
#include "toolkit/CFrame.h"
#include "vst3/EditorView.h"

// Last: Xlib's macros (None, Bool, ...) clash with names in the headers above.
#include "tests/support/X11HostWindow.h"

namespace {

using namespace vst3;
using vst3host::Ptr;
using vst3host::RunLoop;

struct HostCall {
    VstInt32 opcode;
    VstInt32 index;
    float value;
};

// What the effect tells its host (the gesture's calls), and a host's answer
// that calls back in.
std::vector<HostCall> heard;
std::function<void(VstInt32 opcode)> answer;

VstIntPtr VSTCALLBACK recordingHost(AEffect*, VstInt32 opcode, VstInt32 index, VstIntPtr, void*, float opt) {
    if (opcode == audioMasterVersion) return 2400;
    if (opcode == audioMasterBeginEdit || opcode == audioMasterAutomate || opcode == audioMasterEndEdit) {
        heard.push_back({opcode, index, opt});
        if (answer) answer(opcode);
    }
    return 0;
}

constexpr VstInt32 kFreq4 = 11;  // band 4's frequency knob: 207, 69 - 249, 105

class EditorViewInX11 : public testing::Test {
protected:
    void SetUp() override {
        heard.clear();
        answer = nullptr;
        ASSERT_TRUE(host.open(40, 40, 629, 340));
    }
    void TearDown() override {
        answer = nullptr;
        view.reset();
        frame.reset();
        loop.reset();
        effect.reset();
    }

    tresult attach() { return view->attached(host.parentHandle(), kPlatformTypeX11EmbedWindowID); }
    editor::EqualizerEditor* ui() const { return static_cast<editor::EqualizerEditor*>(effect->getEditor()); }

    // The host's loop as a Linux host runs it: what the editor's connection
    // brings (poll), and the timers on the loop's clock.
    void runLoopOnce() {
        loop->pump(10);
        loop->advance(EditorView::kIdleMilliseconds);
    }
    bool runUntil(const std::function<bool()>& done) {
        return host.waitFor(done, [&] { runLoopOnce(); });
    }
    // The descriptor events alone, no timer.
    bool pumpUntil(const std::function<bool()>& done) {
        return host.waitFor(done, [&] { loop->pump(10); });
    }

    Window child() const { return host.onlyChild(); }
    std::vector<Window> children() const { return host.children(); }
    // Band 4's frequency knob pressed, dragged up 40 pixels and let go, all
    // sent before the editor reads any of it.
    void dragFreq4() { host.drag(host.parent(), 228, 87, 228, 47, 4); }
    std::vector<uint32_t> windowPixels(const CRect& area) {
        return host.pixels(child(), area.left, area.top, area.right, area.bottom);
    }
    // The window's pixels in `area` against the editor's frame buffer.
    int differingPixels(const CRect& area) {
        const std::vector<uint32_t> shown = windowPixels(area);
        if (shown.empty()) return -1;
        int differing = 0;
        for (int y = 0; y < area.height(); ++y)
            for (int x = 0; x < area.width(); ++x)
                if (shown[static_cast<size_t>(y * area.width() + x)] !=
                    (ui()->getFrame()->getPixel(area.left + x, area.top + y) & 0xffffffu))
                    ++differing;
        return differing;
    }

    testsupport::X11HostWindow host;
    std::unique_ptr<plugin::EqualizerPlugin> effect = std::make_unique<plugin::EqualizerPlugin>(recordingHost);
    Ptr<RunLoop> loop = Ptr<RunLoop>::adopt(new RunLoop);
    Ptr<vst3host::PlugFrame> frame = Ptr<vst3host::PlugFrame>::adopt(new vst3host::PlugFrame(loop.get()));
    Ptr<EditorView> view = [this] {
        auto v = Ptr<EditorView>::adopt(new EditorView(effect->getEditor()));
        v->setFrame(frame.get());
        return v;
    }();
};

TEST_F(EditorViewInX11, AttachedItIsTheHostWindowsChildIdledThroughTheRunLoopAlone) {
    ASSERT_EQ(attach(), kResultOk);
    EXPECT_TRUE(view->isAttached());
    ASSERT_TRUE(runUntil([&] { return host.childShown(); }));
    XWindowAttributes attributes;
    ASSERT_TRUE(XGetWindowAttributes(host.display(), child(), &attributes));
    EXPECT_EQ(attributes.width, 629);
    EXPECT_EQ(attributes.height, 340);

    // One timer, 30 times a second, and one handler on the editor's connection.
    ASSERT_EQ(loop->timerCount(), 1u);
    ASSERT_EQ(loop->eventHandlerCount(), 1u);
    EXPECT_EQ(loop->advance(1000), 30);
    const int descriptor = ui()->getEventDescriptor();
    ASSERT_GE(descriptor, 0);
    EXPECT_EQ(loop->dispatch(descriptor), 1);

    EXPECT_EQ(view->removed(), kResultOk);
    EXPECT_EQ(loop->timerCount(), 0u);
    EXPECT_EQ(loop->eventHandlerCount(), 0u);
    EXPECT_TRUE(children().empty());
    EXPECT_FALSE(ui()->isEditorOpen());
    EXPECT_EQ(view->removed(), kResultFalse) << "a second removed";
    EXPECT_EQ(loop->advance(1000), 0);
}

// Everything arrives on the connection, so the descriptor alone brings the
// whole gesture in, without a tick of the timer.
TEST_F(EditorViewInX11, ADraggedKnobReachesTheHostAsBeginAutomateEnd) {
    ASSERT_EQ(attach(), kResultOk);
    ASSERT_TRUE(runUntil([&] { return host.childShown(); }));
    const float before = effect->getParameter(kFreq4);
    heard.clear();
    const TimerInterval clock = loop->now();
    dragFreq4();
    ASSERT_TRUE(pumpUntil([&] { return !heard.empty() && heard.back().opcode == audioMasterEndEdit; }));
    EXPECT_EQ(loop->now(), clock) << "no timer ran";

    const float after = effect->getParameter(kFreq4);
    EXPECT_NEAR(after, before + 0.2f, 1e-4f);
    ASSERT_GE(heard.size(), 3u);
    EXPECT_EQ(heard.front().opcode, audioMasterBeginEdit);
    EXPECT_EQ(heard[heard.size() - 2].opcode, audioMasterAutomate);
    EXPECT_EQ(heard[heard.size() - 2].value, after);
    for (size_t i = 0; i < heard.size(); ++i) {
        EXPECT_EQ(heard[i].index, kFreq4);
        if (i > 0 && i + 1 < heard.size()) {
            EXPECT_EQ(heard[i].opcode, audioMasterAutomate);
        }
    }
    // And the knob's new picture is on the screen.
    const CRect knob(207, 69, 249, 105);
    EXPECT_TRUE(host.waitFor([&] { return differingPixels(knob) == 0; }, [&] { loop->pump(10); }));
}

// The timer alone redraws: a change the host makes shows on the next tick.
TEST_F(EditorViewInX11, TheTimerDrawsTheWindowAndEveryChange) {
    ASSERT_EQ(attach(), kResultOk);
    ASSERT_TRUE(host.waitFor([&] { return host.childShown(); }, [&] { loop->advance(EditorView::kIdleMilliseconds); }));
    const CRect whole(0, 0, 629, 340);
    ASSERT_TRUE(host.waitFor([&] { return differingPixels(whole) == 0; },
                             [&] { loop->advance(EditorView::kIdleMilliseconds); }));
    // Not a black window matching a black buffer: the background is drawn.
    const std::vector<uint32_t> pixels = windowPixels(whole);
    int black = 0;
    for (uint32_t p : pixels) black += p == 0;
    EXPECT_LT(black, static_cast<int>(pixels.size()) / 2);

    const CRect gainKnob1(77, 19, 119, 55);
    const std::vector<uint32_t> before = windowPixels(gainKnob1);
    effect->setParameter(shell::gainIndex(1), 1.0f);
    EXPECT_EQ(windowPixels(gainKnob1), before) << "nothing is drawn between ticks";
    loop->advance(EditorView::kIdleMilliseconds);
    XSync(host.display(), False);
    EXPECT_NE(windowPixels(gainKnob1), before);
    EXPECT_EQ(differingPixels(gainKnob1), 0);
}

struct LoopSource {
    const char* name;
    bool frameOffersOne;
    bool contextOffersOne;
    bool setFrame;
    const char* expected;  // whose loop idles the editor: "frame", "context" or null (no attach)
};

// The frame's run loop first, else the one the host gave in its context;
// with neither, nothing would ever redraw, so the attach fails.
const LoopSource kLoopSources[] = {
    {"TheFramesOnly", true, false, true, "frame"},
    {"TheContextsOnly", false, true, true, "context"},
    {"TheFramesBeforeTheContexts", true, true, true, "frame"},
    {"TheContextsWithoutAFrame", false, true, false, "context"},
    {"None", false, false, true, nullptr},
    {"NoneAndNoFrame", false, false, false, nullptr},
};

void PrintTo(const LoopSource& c, std::ostream* os) { *os << c.name; }

class EditorViewRunLoops : public EditorViewInX11, public testing::WithParamInterface<LoopSource> {};

TEST_P(EditorViewRunLoops, TheViewUsesTheHostsRunLoopWhereverItIsOffered) {
    const LoopSource& c = GetParam();
    auto framesLoop = Ptr<RunLoop>::adopt(new RunLoop);
    auto contextsLoop = Ptr<RunLoop>::adopt(new RunLoop);
    auto hostFrame =
        Ptr<vst3host::PlugFrame>::adopt(new vst3host::PlugFrame(c.frameOffersOne ? framesLoop.get() : nullptr));
    view =
        Ptr<EditorView>::adopt(new EditorView(effect->getEditor(), c.contextOffersOne ? contextsLoop.get() : nullptr));
    if (c.setFrame) view->setFrame(hostFrame.get());

    ASSERT_EQ(attach(), c.expected ? kResultOk : kResultFalse);
    const bool byFrame = c.expected && std::string(c.expected) == "frame";
    const bool byContext = c.expected && std::string(c.expected) == "context";
    EXPECT_EQ(framesLoop->timerCount(), byFrame ? 1u : 0u);
    EXPECT_EQ(framesLoop->eventHandlerCount(), byFrame ? 1u : 0u);
    EXPECT_EQ(contextsLoop->timerCount(), byContext ? 1u : 0u);
    EXPECT_EQ(contextsLoop->eventHandlerCount(), byContext ? 1u : 0u);
    if (!c.expected) {
        EXPECT_TRUE(children().empty()) << "no window without a run loop";
        EXPECT_FALSE(ui()->isEditorOpen());
        return;
    }
    RunLoop& used = byFrame ? *framesLoop : *contextsLoop;
    EXPECT_TRUE(host.waitFor([&] { return host.childShown(); }, [&] { used.advance(EditorView::kIdleMilliseconds); }));
    view.reset();  // released while attached
    EXPECT_EQ(used.timerCount(), 0u);
    EXPECT_EQ(used.eventHandlerCount(), 0u);
    EXPECT_TRUE(children().empty());
}

INSTANTIATE_TEST_SUITE_P(Sources, EditorViewRunLoops, testing::ValuesIn(kLoopSources),
                         [](const testing::TestParamInfo<LoopSource>& tested) {
                             return std::string(tested.param.name);
                         });

TEST_F(EditorViewInX11, ASecondAttachKeepsTheFirstWindow) {
    ASSERT_EQ(attach(), kResultOk);
    ASSERT_TRUE(runUntil([&] { return host.childShown(); }));
    const Window first = child();
    EXPECT_EQ(attach(), kResultFalse);
    EXPECT_EQ(children(), std::vector<Window>{first});
    EXPECT_EQ(loop->timerCount(), 1u);
    EXPECT_EQ(loop->eventHandlerCount(), 1u);
    EXPECT_TRUE(view->isAttached());
}

// One editor, one window: a second view of it waits for the first to go.
TEST_F(EditorViewInX11, ASecondViewOfTheEditorOpensOnlyOnceTheFirstIsRemoved) {
    ASSERT_EQ(attach(), kResultOk);
    auto second = Ptr<EditorView>::adopt(new EditorView(effect->getEditor()));
    second->setFrame(frame.get());
    EXPECT_EQ(second->attached(host.parentHandle(), kPlatformTypeX11EmbedWindowID), kResultFalse);
    EXPECT_EQ(children().size(), 1u);
    EXPECT_EQ(loop->timerCount(), 1u);
    ASSERT_EQ(view->removed(), kResultOk);
    EXPECT_EQ(second->attached(host.parentHandle(), kPlatformTypeX11EmbedWindowID), kResultOk);
    EXPECT_TRUE(runUntil([&] { return host.childShown(); }));
    second->removed();
}

TEST_F(EditorViewInX11, AParentThatIsNoWindowFailsTheAttachAndRegistersNothing) {
    EXPECT_EQ(view->attached(reinterpret_cast<void*>(host.parent() + 0x100000), kPlatformTypeX11EmbedWindowID),
              kResultFalse);
    EXPECT_FALSE(view->isAttached());
    EXPECT_EQ(loop->timerCount(), 0u);
    EXPECT_EQ(loop->eventHandlerCount(), 0u);
    EXPECT_FALSE(ui()->isEditorOpen());
}

// The host's arrow keys turn the knob under the pointer; Shift turns it finely.
TEST_F(EditorViewInX11, TheHostsKeysReachTheKnobUnderThePointer) {
    ASSERT_EQ(attach(), kResultOk);
    ASSERT_TRUE(runUntil([&] { return host.childShown(); }));
    host.pointerTo(host.parent(), 228, 87);
    XSync(host.display(), False);
    ASSERT_GT(loop->pump(2000), 0) << "the pointer's move came in";
    while (loop->pump(50) > 0) {
    }
    const float start = effect->getParameter(kFreq4);
    // Up is virtual key 12, Shift the modifier bit 1.
    EXPECT_EQ(view->onKeyDown(0, 12, 0), kResultTrue);
    EXPECT_NEAR(effect->getParameter(kFreq4), start + 0.1f, 1e-6f);
    EXPECT_EQ(view->onKeyDown(0, 12, 1), kResultTrue);
    EXPECT_NEAR(effect->getParameter(kFreq4), start + 0.11f, 1e-6f);
    EXPECT_EQ(view->onKeyDown(0, 0, 0), kResultFalse) << "a key with neither a character nor a virtual key";
}

// Hosts that answer the gesture by closing the editor, or letting the view
// go, from inside the editor's call: nothing in use is freed, the gesture
// still ends for the host, and nothing is left in the run loop.
struct Reentry {
    const char* name;
    VstInt32 during;
    bool release;  // let the view go, rather than remove it
};

void PrintTo(const Reentry& c, std::ostream* os) { *os << c.name; }

class EditorViewReentry : public EditorViewInX11, public testing::WithParamInterface<Reentry> {};

TEST_P(EditorViewReentry, ClosingFromInsideTheGestureIsSafe) {
    const Reentry c = GetParam();
    ASSERT_EQ(attach(), kResultOk);
    ASSERT_TRUE(runUntil([&] { return host.childShown(); }));
    bool done = false;
    answer = [&](VstInt32 opcode) {
        if (opcode != c.during || done) return;
        done = true;
        if (c.release)
            view.reset();
        else
            EXPECT_EQ(view->removed(), kResultOk);
    };
    heard.clear();
    dragFreq4();
    ASSERT_TRUE(runUntil([&] { return done; }));
    for (int i = 0; i < 10; ++i) runLoopOnce();  // whatever the drag left comes in meanwhile
    ASSERT_FALSE(heard.empty());
    EXPECT_EQ(heard.front().opcode, audioMasterBeginEdit);
    EXPECT_EQ(heard.back().opcode, audioMasterEndEdit);
    EXPECT_EQ(loop->timerCount(), 0u);
    EXPECT_EQ(loop->eventHandlerCount(), 0u);
    EXPECT_TRUE(children().empty());
    EXPECT_FALSE(ui()->isEditorOpen());
}

INSTANTIATE_TEST_SUITE_P(Hosts, EditorViewReentry,
                         testing::Values(Reentry{"RemoveInBeginEdit", audioMasterBeginEdit, false},
                                         Reentry{"RemoveInAutomate", audioMasterAutomate, false},
                                         Reentry{"ReleaseInBeginEdit", audioMasterBeginEdit, true},
                                         Reentry{"ReleaseInAutomate", audioMasterAutomate, true},
                                         Reentry{"ReleaseInEndEdit", audioMasterEndEdit, true}),
                         [](const testing::TestParamInfo<Reentry>& tested) { return std::string(tested.param.name); });

}  // namespace
