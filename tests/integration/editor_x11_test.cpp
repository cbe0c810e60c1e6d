// The built module's editor in a real X11 window, as a DAW shows it: the host
// makes a window, hands it to effEditOpen and idles; the user drags a knob.
#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "ModulePath.h"
#include "host/HostLibrary.h"

// Last: Xlib's macros (None, Bool, ...) clash with names in the headers above.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace {

class EditorInHostWindow : public ::testing::Test {
protected:
    void SetUp() override {
        display = XOpenDisplay(nullptr);
        ASSERT_NE(display, nullptr) << "no X display; this test runs under xvfb-run";
        std::string error;
        plugin = host::Plugin::load(modulePath(), error);
        ASSERT_NE(plugin, nullptr) << error;
        plugin->open();
        plugin->resume();
        ASSERT_TRUE(plugin->editorRect(rect));
        parent = XCreateSimpleWindow(display, DefaultRootWindow(display), 40, 40, rect.right - rect.left,
                                     rect.bottom - rect.top, 0, 0, 0);
        XMapWindow(display, parent);
        XSync(display, False);
        ASSERT_TRUE(idleUntil([&] { return viewable(parent); }));
    }
    void TearDown() override {
        plugin.reset();  // closes the effect, with its editor if still open
        if (display) {
            if (parent) XDestroyWindow(display, parent);
            XCloseDisplay(display);
        }
    }

    bool viewable(Window w) {
        XWindowAttributes attributes;
        return XGetWindowAttributes(display, w, &attributes) && attributes.map_state == IsViewable;
    }
    Window child() {
        Window root, up, *list = nullptr;
        unsigned int n = 0;
        Window found = 0;
        if (XQueryTree(display, parent, &root, &up, &list, &n) && n > 0) found = list[0];
        if (list) XFree(list);
        return found;
    }
    // Idles the editor about 100 times a second until `done` or two seconds pass.
    bool idleUntil(const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (std::chrono::steady_clock::now() < deadline) {
            if (plugin && !plugin->isClosed()) plugin->editorIdle();
            XSync(display, False);
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return done();
    }
    void pointerTo(int x, int y) {
        int rootX = 0, rootY = 0;
        Window ignored;
        XTranslateCoordinates(display, parent, DefaultRootWindow(display), x, y, &rootX, &rootY, &ignored);
        XTestFakeMotionEvent(display, -1, rootX, rootY, 0);
        XSync(display, False);
        idleUntil([] { return true; });
    }

    Display* display = nullptr;
    Window parent = 0;
    ERect rect{};
    std::unique_ptr<host::Plugin> plugin;
};

TEST_F(EditorInHostWindow, OpensAsAChildOfTheHostsWindowAndClosesWithIt) {
    ASSERT_TRUE(plugin->editorOpen(reinterpret_cast<void*>(parent)));
    ASSERT_TRUE(idleUntil([&] { return child() != 0 && viewable(child()); }));
    XWindowAttributes attributes;
    ASSERT_TRUE(XGetWindowAttributes(display, child(), &attributes));
    EXPECT_EQ(attributes.width, 629);
    EXPECT_EQ(attributes.height, 340);
    plugin->editorClose();
    EXPECT_TRUE(idleUntil([&] { return child() == 0; }));
}

TEST_F(EditorInHostWindow, DraggingAKnobIsAutomationTheHostRecords) {
    ASSERT_TRUE(plugin->editorOpen(reinterpret_cast<void*>(parent)));
    ASSERT_TRUE(idleUntil([&] { return child() != 0 && viewable(child()); }));
    const VstInt32 freq4 = 11;  // band 4's frequency knob: 207, 69 - 249, 105
    const float before = plugin->getParameter(freq4);
    plugin->calls().clear();
    pointerTo(228, 87);
    XTestFakeButtonEvent(display, 1, True, 0);
    XSync(display, False);
    idleUntil([] { return true; });
    for (int step = 1; step <= 4; ++step) pointerTo(228, 87 - 10 * step);
    XTestFakeButtonEvent(display, 1, False, 0);
    XSync(display, False);
    ASSERT_TRUE(idleUntil([&] { return plugin->calls().count(audioMasterEndEdit) > 0; }));

    const float after = plugin->getParameter(freq4);
    EXPECT_NEAR(after, before + 0.2f, 1e-4f);
    const auto calls = plugin->calls().calls();
    std::vector<host::HostCall> edits;
    for (const auto& c : calls)
        if (c.opcode != audioMasterIdle) edits.push_back(c);
    ASSERT_GE(edits.size(), 3u);
    EXPECT_EQ(edits.front().opcode, audioMasterBeginEdit);
    EXPECT_EQ(edits.back().opcode, audioMasterEndEdit);
    const host::HostCall& last = edits[edits.size() - 2];
    EXPECT_EQ(last.opcode, audioMasterAutomate);
    EXPECT_EQ(last.opt, after);
    for (const auto& c : edits) EXPECT_EQ(c.index, freq4);
}

}  // namespace
