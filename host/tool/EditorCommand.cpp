// `xavo-host editor MODULE`: the module's editor in a window of the host's,
// idled as a host idles it, optionally captured as a PNG.
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <iterator>
#include <thread>

#include "host/OpcodeNames.h"
#include "host/platform/EditorWindow.h"
#include "host/tool/CommandLine.h"
#include "host/tool/Commands.h"
#include "host/tool/ModuleStart.h"
#include "host/tool/ParameterSettings.h"
#include "png/PngWriter.h"

namespace tool {

const char* const kEditorHelp =
    "usage: xavo-host editor MODULE [--set NAME=VALUE]... [--scale S] [--screenshot FILE.png]\n"
    "                        [--seconds S]\n"
    "\n"
    "Opens MODULE's editor (effEditGetRect, effEditOpen with the X11 window id,\n"
    "or the HWND on Windows) in a top-level window titled with the effect's name\n"
    "and calls effEditIdle about 30 times a second.\n"
    "\n"
    "  --set NAME=VALUE       a parameter, as for process, set before the editor opens\n"
    "  --scale S              draw the editor at S pixels to its unit: 1, 1.5 or 2,\n"
    "                         sent as the content-scale message (effVendorSpecific)\n"
    "                         before its rectangle is asked for; a module that does\n"
    "                         not take it is an error. Without it the editor follows\n"
    "                         the display (on Linux the X server's Xft.dpi)\n"
    "  --screenshot FILE.png  after a few idle calls, write what the window shows\n"
    "                         as a PNG (a name with another extension is an\n"
    "                         error); without --seconds, close the window then\n"
    "  --seconds S            keep the window open S seconds\n"
    "\n"
    "Without either option the window stays until it is closed or Ctrl+C. While\n"
    "the window stays open, every host callback the module makes is printed, one\n"
    "a line: audioMasterAutomate index=11 opt=0.734000\n"
    "On Linux it needs an X display (DISPLAY; xvfb-run gives a virtual one). A module\n"
    "without an editor (flag effFlagsHasEditor clear) is an error.\n"
    "\n"
    "Exit status: 0 done, 1 a failure (the module, the display, the file), 2 a\n"
    "mistake on the command line (an option, a parameter name or value).\n";

namespace {

// What the module runs at while its editor shows: no audio flows, so any
// rate and block a host commonly uses.
constexpr float kSampleRate = 44100.0f;
constexpr VstInt32 kBlockSize = 512;
constexpr auto kIdlePeriod = std::chrono::milliseconds(33);
// A screen has no alpha and no known colour space: RGB, with no sRGB chunk.
constexpr png::Encoding kScreenshotEncoding{false, -1, false};
// Idle calls before the capture, so the editor has drawn everything.
constexpr int kIdlesBeforeCapture = 15;
// The scales an editor is drawn at, as --scale takes them.
constexpr double kScales[] = {1.0, 1.5, 2.0};

volatile std::sig_atomic_t stopRequested = 0;
extern "C" void requestStop(int) { stopRequested = 1; }

void printCalls(const host::Plugin& plugin, size_t& printed) {
    for (const host::HostCall& call : plugin.calls().callsFrom(printed)) {
        std::printf("%s index=%d opt=%f\n", host::audioMasterName(call.opcode).c_str(), call.index,
                    static_cast<double>(call.opt));
        ++printed;
    }
    std::fflush(stdout);
}

}  // namespace

int runEditor(const Arguments& args) {
    CommandLine line;
    std::string error;
    if (!checkSettingArguments(args, {"set"}, error) ||
        !parseCommandLine(args, {"set", "scale", "screenshot", "seconds"}, {}, line, error))
        return usageError("editor", error);
    if (line.positional.size() != 1) return usageError("editor", "expected one MODULE");
    const std::string& modulePath = line.positional[0];
    double seconds = 0.0;
    const bool timed = line.has("seconds");
    if (timed && (!parseNumber(line.last("seconds"), seconds) || seconds < 0.0 || seconds > 86400.0))
        return usageError("editor", "--seconds " + line.last("seconds") + ": expected a number from 0 to 86400");
    const std::string screenshot = line.last("screenshot");
    // Standard output carries the host callbacks, not images.
    if (screenshot == "-")
        return usageError("editor", "--screenshot -: screenshots are written to files; name one, as in editor.png");
    const std::string extension = fileExtension(screenshot);
    if (!extension.empty() && extension != "png")
        return usageError("editor", "--screenshot " + screenshot + ": screenshots are PNG files, not ." + extension +
                                        "; name it .png");
    const bool stayOpen = timed || screenshot.empty();
    double scale = 0.0;
    const bool scaled = line.has("scale");
    if (scaled && (!parseNumber(line.last("scale"), scale) ||
                   std::find(std::begin(kScales), std::end(kScales), scale) == std::end(kScales)))
        return usageError("editor", "--scale " + line.last("scale") + ": expected 1, 1.5 or 2");

    std::unique_ptr<host::Plugin> plugin = loadModule(modulePath);
    if (!plugin) return kFailure;
    if ((plugin->effect()->flags & effFlagsHasEditor) == 0) return fail(modulePath + " has no editor");
    std::vector<ParameterSetting> settings;
    if (!resolveSettings(*plugin, "set", line.all("set"), settings, error))
        return moduleArgumentError("editor", error, modulePath);

    startModule(*plugin, kSampleRate, kBlockSize, std::nullopt, settings);
    // Before the rectangle is asked for, as hosts send it.
    if (scaled && plugin->dispatch(effVendorSpecific, kVstContentScaleIndex, kVstContentScaleValue, nullptr,
                                   static_cast<float>(scale)) != 1)
        return fail("the editor of " + modulePath +
                    " takes no scale factor (it does not answer the content-scale "
                    "message)");

    ERect rect{0, 0, 300, 400};
    bool hasRect = plugin->editorRect(rect);
    int width = rect.right - rect.left;
    int height = rect.bottom - rect.top;
    if (!hasRect || width <= 0 || height <= 0) {
        width = 400;
        height = 300;
    }
    host::TextReply name = plugin->effectName();
    std::unique_ptr<host::EditorWindow> window =
        host::EditorWindow::create(name.written ? name.text : modulePath, width, height, error);
    if (!window) return fail("cannot show the editor of " + modulePath + ": " + error);

    if (!plugin->editorOpen(window->parentHandle())) {
        return fail("the editor of " + modulePath + " did not open");
    }
    // Some editors know their size only once open.
    if (plugin->editorRect(rect) && rect.right - rect.left > 0 && rect.bottom - rect.top > 0 &&
        (rect.right - rect.left != width || rect.bottom - rect.top != height)) {
        window->resize(rect.right - rect.left, rect.bottom - rect.top);
    }

    std::signal(SIGINT, requestStop);
    std::signal(SIGTERM, requestStop);
    size_t printed = 0;
    int status = 0;
    bool captured = screenshot.empty();
    const auto start = std::chrono::steady_clock::now();
    for (int idles = 0; stopRequested == 0; ++idles) {
        auto next = std::chrono::steady_clock::now() + kIdlePeriod;
        if (!window->pumpEvents()) break;
        plugin->editorIdle();
        if (stayOpen) printCalls(*plugin, printed);
        if (!captured && idles >= kIdlesBeforeCapture) {
            png::Image image;
            if (!window->capture(image, error)) {
                status = fail("cannot capture the editor of " + modulePath + ": " + error);
                break;
            }
            if (!png::writeFile(screenshot, image, kScreenshotEncoding, error)) {
                status = fail(error);
                break;
            }
            std::printf("wrote %s (%d x %d)\n", screenshot.c_str(), image.width, image.height);
            std::fflush(stdout);
            captured = true;
            if (!stayOpen) break;
        }
        if (timed && captured && std::chrono::steady_clock::now() - start >= std::chrono::duration<double>(seconds))
            break;
        std::this_thread::sleep_until(next);
    }
    plugin->editorClose();
    window->pumpEvents();
    if (stayOpen) printCalls(*plugin, printed);
    plugin->suspend();
    plugin->close();
    window.reset();
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
    return status;
}

}  // namespace tool
