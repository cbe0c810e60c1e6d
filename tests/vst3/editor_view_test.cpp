// The editor's VST 3 view as a host sees it without a window: the size it
// reports and the sizes it takes, the platform type it opens in, its
// interfaces and references, and the calls it refuses. The window itself is
// the X11 and Win32 tests' part.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

#include "plugin/EqualizerPlugin.h"
#include "tests/vst3host/HostObject.h"
#include "tests/vst3host/PlugFrame.h"
#include "tests/vst3host/Ptr.h"
#include "vst3/EditorView.h"

namespace {

using namespace vst3;
using vst3host::Ptr;

VstIntPtr VSTCALLBACK quietHost(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float) {
    return opcode == audioMasterVersion ? 2400 : 0;
}

class EditorViewAlone : public testing::Test {
protected:
    void TearDown() override {
        view.reset();
        effect.reset();
        EXPECT_EQ(vst3host::liveHostObjects(), hostObjectsBefore) << "the view let go of every host object";
    }

    void* someParent() { return &parentStandIn; }
    bool editorOpen() const { return effect->getEditor()->getSystemWindow() != nullptr; }

    int hostObjectsBefore = vst3host::liveHostObjects();
    std::unique_ptr<plugin::EqualizerPlugin> effect = std::make_unique<plugin::EqualizerPlugin>(quietHost);
    Ptr<EditorView> view = Ptr<EditorView>::adopt(new EditorView(effect->getEditor()));
    int parentStandIn = 0;
};

bool sameRect(const ViewRect& a, const ViewRect& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST_F(EditorViewAlone, ReportsTheEditorsSizeBeforeAnyAttach) {
    ViewRect size{1, 2, 3, 4};
    ASSERT_EQ(view->getSize(&size), kResultOk);
    EXPECT_TRUE(sameRect(size, ViewRect{0, 0, 629, 340}));
    EXPECT_EQ(view->getSize(nullptr), kInvalidArgument);
    EXPECT_EQ(view->canResize(), kResultFalse);
}

struct SizeCase {
    const char* name;
    ViewRect offered;
    tresult taken;         // onSize's answer
    ViewRect constrained;  // what checkSizeConstraint makes of it
};

// The editor is 629 x 340 and nothing else, wherever the host puts it.
const SizeCase kSizes[] = {
    {"ItsOwnSize", {0, 0, 629, 340}, kResultOk, {0, 0, 629, 340}},
    {"ItsOwnSizeElsewhere", {100, 50, 729, 390}, kResultOk, {100, 50, 729, 390}},
    {"OneColumnWider", {0, 0, 630, 340}, kResultFalse, {0, 0, 629, 340}},
    {"OneRowShorter", {0, 0, 629, 339}, kResultFalse, {0, 0, 629, 340}},
    {"Empty", {20, 30, 20, 30}, kResultFalse, {20, 30, 649, 370}},
    {"Doubled", {0, 0, 1258, 680}, kResultFalse, {0, 0, 629, 340}},
    {"Inverted", {629, 340, 0, 0}, kResultFalse, {629, 340, 1258, 680}},
};

void PrintTo(const SizeCase& c, std::ostream* os) { *os << c.name; }

class EditorViewSizes : public EditorViewAlone, public testing::WithParamInterface<SizeCase> {};

TEST_P(EditorViewSizes, TakesOnlyItsOwnSizeAndConstrainsEveryOtherToIt) {
    const SizeCase& c = GetParam();
    ViewRect offered = c.offered;
    EXPECT_EQ(view->onSize(&offered), c.taken);
    EXPECT_TRUE(sameRect(offered, c.offered)) << "onSize leaves the host's rectangle alone";
    ASSERT_EQ(view->checkSizeConstraint(&offered), kResultTrue);
    EXPECT_TRUE(sameRect(offered, c.constrained));
}

INSTANTIATE_TEST_SUITE_P(Offers, EditorViewSizes, testing::ValuesIn(kSizes),
                         [](const testing::TestParamInfo<SizeCase>& tested) { return std::string(tested.param.name); });

TEST_F(EditorViewAlone, RefusesMissingRectangles) {
    EXPECT_EQ(view->onSize(nullptr), kInvalidArgument);
    EXPECT_EQ(view->checkSizeConstraint(nullptr), kInvalidArgument);
}

struct PlatformCase {
    const char* name;
    const char* type;
    tresult answer;
};

// XAVO_NATIVE_PLATFORM_TYPE is this platform's window ID type, written out
// by the build ("X11EmbedWindowID" on Linux, "HWND" on Windows).
const PlatformCase kPlatforms[] = {
    {"Native", XAVO_NATIVE_PLATFORM_TYPE, kResultTrue},
    {"TheOtherPlatforms", XAVO_OTHER_PLATFORM_TYPE, kResultFalse},
    {"MacOS", "NSView", kResultFalse},
    {"NativeInAnotherCase", XAVO_NATIVE_PLATFORM_TYPE_LOWER, kResultFalse},
    {"Empty", "", kResultFalse},
    {"Null", nullptr, kResultFalse},
};

void PrintTo(const PlatformCase& c, std::ostream* os) { *os << c.name; }

class EditorViewPlatforms : public EditorViewAlone, public testing::WithParamInterface<PlatformCase> {};

TEST_P(EditorViewPlatforms, SupportsThisPlatformsWindowsOnly) {
    EXPECT_EQ(view->isPlatformTypeSupported(GetParam().type), GetParam().answer);
}

INSTANTIATE_TEST_SUITE_P(Types, EditorViewPlatforms, testing::ValuesIn(kPlatforms),
                         [](const testing::TestParamInfo<PlatformCase>& tested) {
                             return std::string(tested.param.name);
                         });

TEST_F(EditorViewAlone, AnswersFUnknownAndIPlugViewWithAReferenceEach) {
    for (const Uid& iid : {FUnknown::iid, IPlugView::iid}) {
        void* object = reinterpret_cast<void*>(1);
        ASSERT_EQ(view->queryInterface(iid.bytes(), &object), kResultOk);
        EXPECT_EQ(object, static_cast<IPlugView*>(view.get()));
        EXPECT_EQ(static_cast<FUnknown*>(object)->release(), 1u) << "queryInterface added one reference";
    }
    for (const Uid& iid : {IPlugFrame::iid, ITimerHandler::iid, IEventHandler::iid, IRunLoop::iid}) {
        void* object = reinterpret_cast<void*>(1);
        EXPECT_EQ(view->queryInterface(iid.bytes(), &object), kNoInterface);
        EXPECT_EQ(object, nullptr);
    }
    EXPECT_EQ(view->queryInterface(IPlugView::iid.bytes(), nullptr), kInvalidArgument);
    EXPECT_EQ(view->addRef(), 2u);
    EXPECT_EQ(view->release(), 1u);
}

TEST_F(EditorViewAlone, HoldsItsFrameUntilAnotherComesOrTheViewGoes) {
    auto first = Ptr<vst3host::PlugFrame>::adopt(new vst3host::PlugFrame);
    auto second = Ptr<vst3host::PlugFrame>::adopt(new vst3host::PlugFrame);
    EXPECT_EQ(view->setFrame(first.get()), kResultOk);
    EXPECT_EQ(first->references(), 2u);
    EXPECT_EQ(view->setFrame(second.get()), kResultOk);
    EXPECT_EQ(first->references(), 1u);
    EXPECT_EQ(second->references(), 2u);
    EXPECT_EQ(view->setFrame(nullptr), kResultOk);
    EXPECT_EQ(second->references(), 1u);
    view->setFrame(first.get());
    view.reset();
    EXPECT_EQ(first->references(), 1u) << "the view released its frame as it went";
}

TEST_F(EditorViewAlone, RefusesWhatNeedsAWindowWithoutOne) {
    EXPECT_EQ(view->removed(), kResultFalse) << "removed without attached";
    EXPECT_EQ(view->attached(nullptr, XAVO_NATIVE_PLATFORM_TYPE), kInvalidArgument);
    EXPECT_EQ(view->attached(someParent(), nullptr), kInvalidArgument);
    for (const PlatformCase& c : kPlatforms) {
        if (c.type != nullptr && c.answer != kResultTrue) {
            EXPECT_EQ(view->attached(someParent(), c.type), kResultFalse) << c.name;
        }
    }
    EXPECT_EQ(view->onKeyDown(0, 12, 0), kResultFalse);  // up
    EXPECT_EQ(view->onKeyUp(0, 12, 0), kResultFalse);
    EXPECT_EQ(view->onWheel(1.0f), kResultFalse);
    EXPECT_FALSE(view->isAttached());
    EXPECT_FALSE(editorOpen());
}

// A view handed no editor, or one whose editor the component took back.
TEST_F(EditorViewAlone, WithoutAnEditorItHasNoSizeAndOpensNothing) {
    auto empty = Ptr<EditorView>::adopt(new EditorView(nullptr));
    view->forgetEditor();
    for (EditorView* v : {empty.get(), view.get()}) {
        ViewRect size{};
        EXPECT_EQ(v->getSize(&size), kResultFalse);
        EXPECT_EQ(v->onSize(&size), kResultFalse);
        EXPECT_EQ(v->checkSizeConstraint(&size), kResultFalse);
        EXPECT_EQ(v->attached(someParent(), XAVO_NATIVE_PLATFORM_TYPE), kResultFalse);
        EXPECT_EQ(v->removed(), kResultFalse);
    }
    EXPECT_FALSE(editorOpen());
}

}  // namespace
