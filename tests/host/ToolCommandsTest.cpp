// The commands' normal output: help, info, bench, generate-demo, editor.
#include <gtest/gtest.h>

#include <sndfile.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "host/Plugin.h"
#include "png/PngReader.h"
#include "tests/host/FixturePaths.h"
#include "tests/host/ToolRunner.h"
#include "tests/support/ModulePath.h"

namespace {

using namespace hosttest;
using testsupport::modulePath;

TEST(ToolHelp, EveryCommandDescribesItself) {
    for (const char* command : {"info", "process", "bench", "editor", "generate-demo"}) {
        ToolRun run = runTool({command, "--help"});
        EXPECT_EQ(run.status, 0) << command;
        EXPECT_EQ(run.out.rfind(std::string("usage: xavo-host ") + command, 0), 0u) << run.out;
    }
    ToolRun run = runTool({"--help"});
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.out.find("generate-demo"), std::string::npos);
    EXPECT_EQ(runTool({}).status, 2);
}

TEST(ToolInfo, ShowsWhatAHostSees) {
    ToolRun run = runTool({"info", modulePath()});
    ASSERT_EQ(run.status, 0) << run.err;
    for (const char* line :
         {"Effect name     XAVO\n", "Vendor          Norq\n", "Product         1000\n", "Vendor version  2000\n",
          "Unique ID       'XAVO' (0x5841564f)\n", "VST version     2300\n", "Category        effect (1)\n",
          "Inputs          2\n", "Outputs         2\n", "Programs        1 (current 0: Init 1)\n", "    0  Init\n",
          "Parameters      44\n"}) {
        EXPECT_NE(run.out.find(line), std::string::npos) << "missing: " << line << "\n" << run.out;
    }
    EXPECT_NE(run.out.find("effFlagsCanMono | effFlagsCanReplacing"), std::string::npos);
}

// Beside what a host sees, XAVO's values as its editor shows them, and the
// names its VST 3 and LV2 builds give the parameters where those differ:
// the ones --set takes too.
TEST(ToolInfo, ShowsTheEffectsValuesInItsUnitsAndItsOtherNames) {
    ToolRun run = runTool({"info", modulePath()});
    ASSERT_EQ(run.status, 0) << run.err;
    for (const char* line : {
             "  index  name         label    display      value     read-out    also\n",
             "      0  Gain1        dB       0.500000     0.500000  0.0 dB\n",
             "      1  Width1       dB       0.500000     0.500000  0.50        Q1\n",
             "      2  Freq1        dB       0.000000     0.000000  32 Hz\n",
             "      5  Freq2        dB       0.111111     0.111111  65 Hz\n",
             "     28  Width10      dB       0.500000     0.500000  0.50        Q10\n",
             "     29  Freq10       dB       1.000000     1.000000  21000 Hz\n",
             "     30  -            dB       -            0.000000  -\n",
             "     31  Loudness     dB       -            0.000000  -84.3 dBFS\n",
             "     32  Outgain      dB       0.500000     0.500000  0.0 dB      Output\n",
             "     33  -            dB       -            1.000000  On          On1\n",
             "     42  -            dB       -            1.000000  On          On10\n",
             "     43  -            dB       -            0.000000  -\n",
         }) {
        EXPECT_NE(run.out.find(line), std::string::npos) << "missing: " << line << "\n" << run.out;
    }
}

TEST(ToolInfo, ReportsTheLegacyEntryOfAForeignModule) {
    ToolRun run = runTool({"info", fixturePath("legacy-entry.so")});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("(entry main)"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("Unique ID       'Test'"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("Effect name     -\n"), std::string::npos) << run.out;
    // Its values as it reports them, and nothing of XAVO's units.
    EXPECT_NE(run.out.find("  index  name         label    display      value\n"
                           "      0  Level        -        -            1.000000\n"),
              std::string::npos)
        << run.out;
}

TEST(ToolBench, ReportsBothModulesAndTheirRatio) {
    ToolRun run = runTool({"bench", modulePath(), "--seconds", "0.05", "--runs", "3", "--set", "Gain1=0.7", "--vs",
                           fixturePath("legacy-entry.so"), "--vs-set", "Level=0.5"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("3 runs of 0.05 s"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find(modulePath() + " (XAVO)"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("ns/frame"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("ratio "), std::string::npos) << run.out;
}

TEST(ToolGenerateDemo, WritesTheSameStereoFileEveryTime) {
    std::string folder = makeFolder();
    ASSERT_EQ(runTool({"generate-demo", folder + "/a.wav"}).status, 0);
    ASSERT_EQ(runTool({"generate-demo", folder + "/b.wav"}).status, 0);
    EXPECT_EQ(readWholeFile(folder + "/a.wav"), readWholeFile(folder + "/b.wav"));
    Audio demo;
    ASSERT_TRUE(readAudio(folder + "/a.wav", demo));
    EXPECT_EQ(demo.channels.size(), 2u);
    EXPECT_EQ(demo.format, SF_FORMAT_WAV | SF_FORMAT_PCM_24);
    EXPECT_EQ(demo.frames(), static_cast<size_t>(10.5 * 44100));
    float peak = 0.0f;
    for (float sample : demo.channels[0]) peak = std::max(peak, std::fabs(sample));
    EXPECT_GT(peak, 0.1f);
    EXPECT_LT(peak, 0.5f);
    removeFolder(folder);
}

TEST(ToolGenerateDemo, TakesItsContainerFromTheExtension) {
    struct Case {
        const char* name;
        int format;
        const char* words;
    };
    const Case cases[] = {
        {"demo.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_24, "WAV, 24-bit PCM"},
        {"demo.FLAC", SF_FORMAT_FLAC | SF_FORMAT_PCM_24, "FLAC, 24-bit PCM"},
        {"demo.aif", SF_FORMAT_AIFF | SF_FORMAT_PCM_24, "AIFF, 24-bit PCM"},
        {"demo.aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_24, "AIFF, 24-bit PCM"},
        {"demo", SF_FORMAT_WAV | SF_FORMAT_PCM_24, "WAV, 24-bit PCM"},
    };
    std::string folder = makeFolder();
    for (const Case& c : cases) {
        const std::string path = folder + "/" + c.name;
        ToolRun run = runTool({"generate-demo", path, "--noise-seconds", "0.5", "--sweep-seconds", "0.5"});
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out.rfind("wrote " + path + " (" + c.words + ", 44100 Hz, stereo): ", 0), 0u) << run.out;
        Audio demo;
        EXPECT_TRUE(readAudio(path, demo)) << c.name;
        EXPECT_EQ(demo.format, c.format) << c.name;
        EXPECT_EQ(demo.frames(), 3u * 22050) << c.name;
    }
    removeFolder(folder);
}

TEST(ToolEditor, WithoutADisplaySaysSo) {
    ToolRun run = runTool({"editor", modulePath(), "--seconds", "0"}, {"DISPLAY"});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("no X display"), std::string::npos) << run.err;
}

// The editor tests need a display: the test's own, or a virtual one. The
// set-up installs xvfb, so a machine with neither is broken, not exempt.
// Each test searches for a free server from a number of its own (the
// toolkit's tests start at 170, the integration tests at 190). Two xvfb-run
// -a starting together from the same number, here or in another build on
// the machine, can both take the same server, and one then cannot open it:
// that run is made again on another server, the tool unchanged.
ToolRun runWithDisplay(const std::vector<std::string>& args, int firstServer) {
    const char* display = std::getenv("DISPLAY");
    if (display != nullptr && *display != '\0') return runTool(args);
    ToolRun run;
    for (int attempt = 0; attempt < 3; ++attempt) {
        run = runToolUnder({"xvfb-run", "-a", "-n", std::to_string(firstServer + 20 * attempt)}, args);
        if (run.err.find("cannot open the X display") == std::string::npos) break;
    }
    return run;
}

bool displayAvailable() {
    const char* display = std::getenv("DISPLAY");
    return (display != nullptr && *display != '\0') || std::system("command -v xvfb-run > /dev/null 2>&1") == 0;
}

uint32_t bigEndian(const std::string& bytes, size_t at) {
    uint32_t value = 0;
    for (size_t i = 0; i < 4; ++i) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

TEST(ToolEditor, ScreenshotIsAPngOfTheEditorsRectangle) {
    ASSERT_TRUE(displayAvailable()) << "no X display and no xvfb-run: install xvfb (tools/packages/build.txt)";
    std::string error;
    auto plugin = host::Plugin::load(modulePath(), error);
    ASSERT_NE(plugin, nullptr) << error;
    ERect rect{};
    ASSERT_TRUE(plugin->editorRect(rect));

    std::string folder = makeFolder();
    ToolRun run = runWithDisplay({"editor", modulePath(), "--screenshot", folder + "/editor.png"}, 150);
    EXPECT_EQ(run.status, 0) << run.err;
    std::string png = readWholeFile(folder + "/editor.png");
    ASSERT_GT(png.size(), 24u);
    EXPECT_EQ(png.substr(1, 3), "PNG");
    EXPECT_EQ(bigEndian(png, 16), static_cast<uint32_t>(rect.right - rect.left));
    EXPECT_EQ(bigEndian(png, 20), static_cast<uint32_t>(rect.bottom - rect.top));
    removeFolder(folder);
}

// With --scale the host sends the content-scale message before it asks for
// the rectangle: the screenshot is the editor drawn for that scale, pixel
// for pixel the editor tests' golden image of its default setting.
TEST(ToolEditor, ScreenshotAtAScaleIsTheEditorDrawnForIt) {
    ASSERT_TRUE(displayAvailable()) << "no X display and no xvfb-run: install xvfb (tools/packages/build.txt)";
    const struct {
        const char* scale;
        const char* golden;
    } cases[] = {{"1", "default"}, {"1.5", "default@1.5x"}, {"2", "default@2x"}};
    std::string folder = makeFolder();
    for (const auto& c : cases) {
        const std::string shot = folder + "/editor-" + c.scale + ".png";
        ToolRun run = runWithDisplay({"editor", modulePath(), "--scale", c.scale, "--screenshot", shot}, 155);
        ASSERT_EQ(run.status, 0) << run.err;
        png::Image shown, expected;
        std::string error;
        ASSERT_TRUE(png::readFile(shot, shown, error)) << error;
        ASSERT_TRUE(png::readFile(std::string(XAVO_EDITOR_GOLDEN) + "/" + c.golden + ".png", expected, error)) << error;
        ASSERT_EQ(shown.width, expected.width) << c.scale;
        ASSERT_EQ(shown.height, expected.height) << c.scale;
        EXPECT_EQ(run.out, "wrote " + shot + " (" + std::to_string(expected.width) + " x " +
                               std::to_string(expected.height) + ")\n");
        size_t differing = 0;
        for (size_t i = 0; i < shown.pixels.size(); ++i)
            if ((shown.pixels[i] & 0xffffff) != (expected.pixels[i] & 0xffffff)) ++differing;
        EXPECT_EQ(differing, 0u) << "pixels of the screenshot at " << c.scale << " unlike " << c.golden << ".png";
    }
    removeFolder(folder);
}

TEST(ToolEditor, PrintsEachHostCallbackOnALine) {
    ASSERT_TRUE(displayAvailable()) << "no X display and no xvfb-run: install xvfb (tools/packages/build.txt)";
    ToolRun run = runWithDisplay({"editor", modulePath(), "--seconds", "0.3"}, 160);
    EXPECT_EQ(run.status, 0) << run.err;
    // At least the version question the entry point asks.
    EXPECT_EQ(run.out.rfind("audioMasterVersion index=0 opt=0.000000\n", 0), 0u) << run.out;
    std::istringstream lines(run.out);
    for (std::string line; std::getline(lines, line);) {
        char name[64] = {};
        int index = 0, consumed = 0;
        double opt = 0.0;
        bool parsed = std::sscanf(line.c_str(), "%63s index=%d opt=%lf%n", name, &index, &opt, &consumed) == 3;
        EXPECT_TRUE(parsed && static_cast<size_t>(consumed) == line.size()) << line;
        EXPECT_EQ(std::string(name).rfind("audioMaster", 0), 0u) << line;
        EXPECT_EQ(line.size() - line.rfind('.'), 7u) << line;  // six decimals
    }
}

}  // namespace
