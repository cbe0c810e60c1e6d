// `xavo-host process` on the real module: what comes out for silence, for the
// default (0 dB) settings and for a known setting, by channel count, and that
// a run which does not finish leaves no output behind.
#include <gtest/gtest.h>

#include <algorithm>

#include <sndfile.h>
#include <sys/wait.h>

#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "host/Plugin.h"
#include "tests/host/FixturePaths.h"
#include "tests/host/ToolRunner.h"
#include "tests/support/ModulePath.h"
#include "tests/support/Random.h"

namespace {

using namespace hosttest;
using testsupport::modulePath;
using testsupport::Random;

class ProcessCommand : public testing::Test {
protected:
    void SetUp() override { folder = makeFolder(); }
    void TearDown() override { removeFolder(folder); }
    std::string file(const std::string& name) const { return folder + "/" + name; }

    // Writes `input`, runs the tool on it with `extra` options, reads the output.
    Audio processed(const Audio& input, const std::vector<std::string>& extra = {}) {
        EXPECT_TRUE(writeAudio(file("in.wav"), input));
        return processedFile(extra);
    }

    // Runs the tool on the in.wav already there.
    Audio processedFile(const std::vector<std::string>& extra = {}, const std::string& outputName = "out.wav") {
        std::vector<std::string> args = {"process", modulePath(), file("in.wav"), file(outputName)};
        args.insert(args.end(), extra.begin(), extra.end());
        ToolRun run = runTool(args);
        EXPECT_EQ(run.status, 0) << run.err;
        Audio output;
        EXPECT_TRUE(readAudio(file(outputName), output));
        return output;
    }

    std::string folder;
};

Audio stereo(std::vector<float> left, std::vector<float> right, int sampleRate = 44100) {
    Audio audio;
    audio.sampleRate = sampleRate;
    audio.channels = {std::move(left), std::move(right)};
    return audio;
}

// The module driven by the host library exactly as the tool drives it.
void runThroughLibrary(const std::vector<std::pair<VstInt32, float>>& settings, float sampleRate, VstInt32 block,
                       const std::vector<float>& inLeft, const std::vector<float>& inRight, std::vector<float>& outLeft,
                       std::vector<float>& outRight) {
    std::string error;
    auto plugin = host::Plugin::load(modulePath(), error);
    ASSERT_NE(plugin, nullptr) << error;
    plugin->open();
    plugin->setSampleRate(sampleRate);
    plugin->setBlockSize(block);
    for (const auto& setting : settings) plugin->setParameter(setting.first, setting.second);
    plugin->resume();
    outLeft.assign(inLeft.size(), 0.0f);
    outRight.assign(inRight.size(), 0.0f);
    plugin->processStereo(inLeft.data(), inRight.data(), outLeft.data(), outRight.data(), inLeft.size(), block);
    plugin->suspend();
}

TEST_F(ProcessCommand, SilenceComesOutAsTheTinyOffsetOnly) {
    Audio output = processed(stereo(std::vector<float>(44100, 0.0f), std::vector<float>(44100, 0.0f)));
    ASSERT_EQ(output.frames(), 44100u);
    float largest = 0.0f;
    bool anyNonZero = false;
    for (const auto& channel : output.channels) {
        for (float sample : channel) {
            largest = std::max(largest, std::fabs(sample));
            anyNonZero = anyNonZero || sample != 0.0f;
        }
    }
    EXPECT_TRUE(anyNonZero);
    EXPECT_LT(largest, 1e-9f);
}

TEST_F(ProcessCommand, DefaultSettingsPassTheSignalThrough) {
    Audio input = stereo(Random(1).noise(20000, 0.5f), Random(2).noise(20000, 0.5f));
    Audio output = processed(input);
    ASSERT_EQ(output.frames(), input.frames());
    // The ten unity bands still round: their low poles sit close to the unit
    // circle, so the error is a few parts in 10^5 of full scale, not one ulp.
    float largest = 0.0f;
    for (size_t c = 0; c < 2; ++c)
        for (size_t i = 0; i < input.frames(); ++i)
            largest = std::max(largest, std::fabs(output.channels[c][i] - input.channels[c][i]));
    EXPECT_LT(largest, 1e-4f);
}

TEST_F(ProcessCommand, KnownSettingMatchesTheModuleDrivenDirectlyBitForBit) {
    Audio input = stereo(Random(3).noise(30000, 0.4f), Random(4).noise(30000, 0.4f), 48000);
    Audio output = processed(input, {"--set", "Gain3=0.8", "--set", "Freq3=0.4", "--set", "7=0.7", "--set",
                                     "Outgain=0.45", "--block", "300"});
    std::vector<float> left, right;
    runThroughLibrary({{6, 0.8f}, {8, 0.4f}, {7, 0.7f}, {32, 0.45f}}, 48000.0f, 300, input.channels[0],
                      input.channels[1], left, right);
    ASSERT_EQ(output.frames(), input.frames());
    EXPECT_EQ(output.channels[0], left);
    EXPECT_EQ(output.channels[1], right);
    EXPECT_NE(output.channels[0], input.channels[0]);  // the setting did shape the sound
}

// The output gain set on the command line is heard from the first frame: a
// fresh effect does not glide to it from 0 dB. With the bands bypassed the
// output is the input times the gain, rounded once.
TEST_F(ProcessCommand, OutgainIsAtItsLevelFromTheFirstFrame) {
    const struct {
        const char* outgain;
        double gain;
    } cases[] = {{"Outgain=0.25", 0.1}, {"Outgain=0", 1e-4}, {"Outgain=0.75", std::pow(10.0, 0.6)}};
    Audio input = stereo(Random(6).noise(4410, 0.5f), Random(7).noise(4410, 0.5f));
    ASSERT_TRUE(writeAudio(file("in.wav"), input));
    for (const auto& c : cases) {
        std::vector<std::string> options = {"--set", c.outgain};
        for (int band = 1; band <= 10; ++band)
            options.insert(options.end(), {"--set", std::to_string(32 + band) + "=0"});
        Audio output = processedFile(options);
        ASSERT_EQ(output.frames(), input.frames()) << c.outgain;
        for (size_t ch = 0; ch < 2; ++ch)
            for (size_t i = 0; i < input.frames(); ++i) {
                const double want = c.gain * input.channels[ch][i];
                ASSERT_NEAR(output.channels[ch][i], want, 1e-6 * std::fabs(want) + 1e-12)
                    << c.outgain << ", channel " << ch << ", frame " << i;
            }
    }
}

// A name in another case is the same parameter: the same bytes come out.
TEST_F(ProcessCommand, NamesInAnyCaseSetTheSameParameters) {
    Audio input = stereo(Random(12).noise(6000, 0.4f), Random(13).noise(6000, 0.4f));
    input.format = SF_FORMAT_WAV | SF_FORMAT_PCM_24;  // no float WAV's PEAK chunk, whose time stamp would differ
    ASSERT_TRUE(writeAudio(file("in.wav"), input));
    const std::vector<std::string> asReported = {"--set", "Gain3=0.8", "--set", "Freq3=0.4", "--set", "Outgain=0.45"};
    processedFile(asReported, "reported.wav");
    const std::vector<std::string> spellings[] = {
        {"--set", "gain3=0.8", "--set", "freq3=0.4", "--set", "outgain=0.45"},
        {"--set", "GAIN3=0.8", "--set", "fReQ3=0.4", "--set", "OUTGAIN=0.45"},
    };
    for (const auto& spelling : spellings) {
        processedFile(spelling, "spelt.wav");
        EXPECT_TRUE(readWholeFile(file("spelt.wav")) == readWholeFile(file("reported.wav"))) << spelling[1];
    }
    processedFile({}, "default.wav");
    EXPECT_FALSE(readWholeFile(file("default.wav")) == readWholeFile(file("reported.wav")));
}

// XAVO's values in the units its editor shows come out as the normalised
// values they stand for, byte for byte: every kind, both signs and both ends
// of each range, kHz, a Q on both branches of its mapping, on and off, names
// in any case and the names of the VST 3 and LV2 builds. The normalised
// values are worked out from the mappings (README, "Parameters in real
// units") with the single-precision constants the read-outs take, a
// frequency as the first float at or above it, and written to nine digits.
TEST_F(ProcessCommand, ValuesInUnitsGiveTheBytesOfTheNormalisedValuesTheyStandFor) {
    const struct {
        std::vector<std::string> inUnits;
        std::vector<std::string> normalised;
    } cases[] = {
        {{"Gain1=+6dB"}, {"Gain1=0.65"}},
        {{"Gain2=-4.5 dB"}, {"Gain2=0.3875"}},
        {{"gain3=-20dB"}, {"Gain3=0"}},
        {{"GAIN4=+12.25DB"}, {"Gain4=0.80625"}},
        {{"Gain5=20dB"}, {"Gain5=1"}},
        {{"Freq1=100Hz", "Gain1=+6dB"}, {"Freq1=0.175661296", "Gain1=0.65"}},
        {{"freq8=3.5kHz", "Gain8=+4dB"}, {"Freq8=0.723772824", "Gain8=0.6"}},
        {{"Freq6=999.5 hz", "Gain6=-6dB"}, {"Freq6=0.530563056", "Gain6=0.35"}},
        {{"Freq2=32Hz", "Gain2=+6dB"}, {"Freq2=0", "Gain2=0.65"}},
        {{"FREQ9=21KHZ", "Gain9=-6dB"}, {"Freq9=1", "Gain9=0.35"}},
        {{"Width1=Q0.707", "Gain1=+6dB"}, {"Width1=0.554947853", "Gain1=0.65"}},
        {{"q5=q0.4", "Gain5=-5dB"}, {"Width5=0.375", "Gain5=0.375"}},
        {{"Width3=Q 2", "Gain3=+6dB"}, {"Width3=0.738147914", "Gain3=0.65"}},
        {{"Q4=Q6.5", "Gain4=+6dB"}, {"Width4=1", "Gain4=0.65"}},
        {{"width7=Q0.1", "Gain7=+6dB"}, {"Width7=0", "Gain7=0.65"}},
        {{"Outgain=-2dB"}, {"Outgain=0.420943052"}},
        {{"output=+3dB"}, {"Outgain=0.5625"}},
        {{"OUTGAIN=-80dB"}, {"Outgain=0"}},
        {{"Output=+24 dB"}, {"Outgain=1"}},
        {{"Outgain=-12.5dB"}, {"Outgain=0.302357644"}},
        {{"Gain6=+6dB", "Gain7=+6dB", "On7=off"}, {"Gain6=0.65", "Gain7=0.65", "39=0"}},
        {{"Gain10=+6dB", "on10=OFF", "ON10=On"}, {"Gain10=0.65", "42=0", "42=1"}},
    };
    Audio input = stereo(Random(18).noise(6000, 0.4f), Random(19).noise(6000, 0.4f));
    input.format = SF_FORMAT_WAV | SF_FORMAT_PCM_24;  // no float WAV's PEAK chunk, whose time stamp would differ
    ASSERT_TRUE(writeAudio(file("in.wav"), input));
    processedFile({}, "default.wav");
    const std::string unchanged = readWholeFile(file("default.wav"));
    auto options = [](const std::vector<std::string>& settings) {
        std::vector<std::string> args;
        for (const std::string& setting : settings) args.insert(args.end(), {"--set", setting});
        return args;
    };
    for (const auto& c : cases) {
        processedFile(options(c.inUnits), "units.wav");
        processedFile(options(c.normalised), "normalised.wav");
        const std::string inUnits = readWholeFile(file("units.wav"));
        EXPECT_TRUE(inUnits == readWholeFile(file("normalised.wav"))) << c.inUnits[0];
        EXPECT_FALSE(inUnits == unchanged) << c.inUnits[0] << " changed nothing";
    }
}

// XAVO takes 1 kHz to 768 kHz, both included; any other module is given
// whatever rate the file has. The start-up recorder plays back the rate it got.
TEST_F(ProcessCommand, TheEffectTakesItsRatesToTheEdgesAndOtherModulesAnyRate) {
    for (int rate : {1000, 768000}) {
        Audio input = stereo(Random(14).noise(3000, 0.4f), Random(15).noise(3000, 0.4f), rate);
        Audio output = processed(input, {"--set", "Gain1=0.9", "--set", "Freq1=0.2"});
        std::vector<float> left, right;
        runThroughLibrary({{0, 0.9f}, {2, 0.2f}}, static_cast<float>(rate), 512, input.channels[0], input.channels[1],
                          left, right);
        EXPECT_EQ(output.sampleRate, rate);
        EXPECT_EQ(output.channels[0], left) << rate;
        EXPECT_EQ(output.channels[1], right) << rate;
    }
    for (int rate : {800, 768001}) {
        ASSERT_TRUE(writeAudio(file("in.wav"), stereo(std::vector<float>(4, 0.0f), std::vector<float>(4, 0.0f), rate)));
        ToolRun run = runTool({"process", fixturePath("start-recorder.so"), file("in.wav"), file("out.wav")});
        ASSERT_EQ(run.status, 0) << run.err;
        Audio output;
        ASSERT_TRUE(readAudio(file("out.wav"), output));
        EXPECT_EQ(output.channels[0][1], effSetSampleRate);
        EXPECT_EQ(output.channels[1][1], static_cast<float>(rate));
    }
}

// IN and OUT given as -, through pipes and redirections: the same bytes as
// from file to file, with the summary on standard error when the audio
// takes standard output.
TEST_F(ProcessCommand, StandardInputAndOutputCarryTheSameFiles) {
    struct Case {
        const char* name;
        const char* command;                  // $T the tool, $M the module, $D the folder; writes $D/out.<extension>
        const char* reference;                // the same work from file to file, into $D/reference.<extension>
        const char* summaryOnStandardOutput;  // the start of the summary there, or empty
        const char* summaryOnStandardError;
    };
    const Case cases[] = {
        {"pipe in", "cat $D/in.wav | $T process $M - $D/out.wav --set Gain2=0.7",
         "$T process $M $D/in.wav $D/reference.wav --set Gain2=0.7", "standard input -> $D/out.wav (WAV, 24-bit PCM)",
         ""},
        {"redirected in", "$T process $M - $D/out.flac --set Gain2=0.7 < $D/in.wav",
         "$T process $M $D/in.wav $D/reference.flac --set Gain2=0.7", "standard input -> $D/out.flac (FLAC", ""},
        {"FLAC through a pipe", "cat $D/in.flac | $T process $M - $D/out.flac",
         "$T process $M $D/in.flac $D/reference.flac", "standard input -> $D/out.flac", ""},
        {"pipe out", "$T process $M $D/in.wav - | cat > $D/out.wav", "$T process $M $D/in.wav $D/reference.wav", "",
         "$D/in.wav -> standard output (WAV, 24-bit PCM)"},
        {"pipe out as FLAC", "$T process $M $D/in.wav - --format flac16 > $D/out.flac",
         "$T process $M $D/in.wav $D/reference.flac --format flac16", "", "-> standard output (FLAC, 16-bit PCM)"},
        {"pipes both ways", "cat $D/in.wav | $T process $M - - | cat > $D/out.wav",
         "$T process $M $D/in.wav $D/reference.wav", "", "standard input -> standard output (WAV"},
        {"demo through a pipe",
         "$T generate-demo - --noise-seconds 0.2 --sweep-seconds 0.2 | $T process $M - - --set 4=0.3 > $D/out.wav",
         "$T generate-demo $D/demo.wav --noise-seconds 0.2 --sweep-seconds 0.2 && "
         "$T process $M $D/demo.wav $D/reference.wav --set 4=0.3",
         "", "wrote standard output (WAV, 24-bit PCM, 44100 Hz, stereo)"},
    };
    Audio input = stereo(Random(16).noise(5000, 0.4f), Random(17).noise(5000, 0.4f));
    input.format = SF_FORMAT_WAV | SF_FORMAT_PCM_24;
    ASSERT_TRUE(writeAudio(file("in.wav"), input));
    input.format = SF_FORMAT_FLAC | SF_FORMAT_PCM_24;
    ASSERT_TRUE(writeAudio(file("in.flac"), input));
    auto expand = [this](std::string text) {
        const std::pair<std::string, std::string> places[] = {
            {"$T", "\"$XAVO_HOST\""}, {"$M", modulePath()}, {"$D", folder}};
        for (const auto& place : places)
            for (size_t at = text.find(place.first); at != std::string::npos; at = text.find(place.first, at))
                text.replace(at, place.first.size(), place.second), at += place.second.size();
        return text;
    };
    for (const Case& c : cases) {
        ToolRun reference = runPipeline(expand(c.reference));
        ASSERT_EQ(reference.status, 0) << c.name << ": " << reference.err;
        ToolRun run = runPipeline(expand(c.command));
        EXPECT_EQ(run.status, 0) << c.name << ": " << run.err;
        const std::string extension = std::string(c.command).find("out.flac") != std::string::npos ? "flac" : "wav";
        const std::string made = readWholeFile(file("out." + extension));
        EXPECT_GT(made.size(), 1000u) << c.name;
        // Compared whole; their bytes would say nothing printed.
        EXPECT_TRUE(made == readWholeFile(file("reference." + extension))) << c.name;
        for (const auto& stream : {std::make_pair(c.summaryOnStandardOutput, &run.out),
                                   std::make_pair(c.summaryOnStandardError, &run.err)}) {
            if (*stream.first == '\0') {
                EXPECT_EQ(*stream.second, "") << c.name;
            } else {
                EXPECT_NE(stream.second->find(expand(stream.first)), std::string::npos)
                    << c.name << ": " << *stream.second;
            }
        }
        std::remove(file("out." + extension).c_str());
    }
}

TEST_F(ProcessCommand, MonoFeedsBothInputsAndKeepsTheLeftOutput) {
    Audio input;
    input.channels = {Random(5).noise(10000, 0.5f)};
    Audio output = processed(input, {"--set", "Gain1=0.9"});
    ASSERT_EQ(output.channels.size(), 1u);
    std::vector<float> left, right;
    runThroughLibrary({{0, 0.9f}}, 44100.0f, 512, input.channels[0], input.channels[0], left, right);
    EXPECT_EQ(output.channels[0], left);
}

// The container comes from --format, else from the output's extension, else
// from the input; the samples keep the input's format where the container
// holds it. The format is read back by libsndfile and named in the summary.
TEST_F(ProcessCommand, OutputFormatFollowsTheExtensionAndKeepsTheSamplesWherePossible) {
    struct Case {
        int inputFormat;
        const char* output;
        std::vector<std::string> options;
        int outputFormat;
        const char* summary;  // in the first line printed
    };
    const Case cases[] = {
        {SF_FORMAT_WAV | SF_FORMAT_PCM_16, "out.wav", {}, SF_FORMAT_WAV | SF_FORMAT_PCM_16, " (WAV, 16-bit PCM): "},
        {SF_FORMAT_WAV | SF_FORMAT_PCM_24, "out.flac", {}, SF_FORMAT_FLAC | SF_FORMAT_PCM_24, " (FLAC, 24-bit PCM): "},
        {SF_FORMAT_WAV | SF_FORMAT_FLOAT,
         "out.flac",
         {},
         SF_FORMAT_FLAC | SF_FORMAT_PCM_24,
         " (FLAC, 24-bit PCM; FLAC cannot hold the input's 32-bit float): "},
        {SF_FORMAT_WAV | SF_FORMAT_PCM_32,
         "out.FLAC",
         {},
         SF_FORMAT_FLAC | SF_FORMAT_PCM_24,
         " (FLAC, 24-bit PCM; FLAC cannot hold the input's 32-bit PCM): "},
        {SF_FORMAT_WAV | SF_FORMAT_DOUBLE,
         "out.aiff",
         {},
         SF_FORMAT_AIFF | SF_FORMAT_DOUBLE,
         " (AIFF, 64-bit float): "},
        {SF_FORMAT_WAV | SF_FORMAT_PCM_U8,
         "out.Aif",
         {},
         SF_FORMAT_AIFF | SF_FORMAT_PCM_U8,
         " (AIFF, 8-bit unsigned PCM): "},
        {SF_FORMAT_AIFF | SF_FORMAT_PCM_S8,
         "out.wav",
         {},
         SF_FORMAT_WAV | SF_FORMAT_PCM_U8,
         " (WAV, 8-bit unsigned PCM; WAV cannot hold the input's 8-bit PCM): "},
        {SF_FORMAT_WAV | SF_FORMAT_ULAW,
         "out.flac",
         {},
         SF_FORMAT_FLAC | SF_FORMAT_PCM_16,
         " (FLAC, 16-bit PCM; FLAC cannot hold the input's U-Law): "},
        {SF_FORMAT_FLAC | SF_FORMAT_PCM_16, "out.wav", {}, SF_FORMAT_WAV | SF_FORMAT_PCM_16, " (WAV, 16-bit PCM): "},
        {SF_FORMAT_AIFF | SF_FORMAT_FLOAT, "out.wav", {}, SF_FORMAT_WAV | SF_FORMAT_FLOAT, " (WAV, 32-bit float): "},
        {SF_FORMAT_AIFF | SF_FORMAT_PCM_24, "out", {}, SF_FORMAT_AIFF | SF_FORMAT_PCM_24, " (AIFF, 24-bit PCM): "},
        {SF_FORMAT_FLAC | SF_FORMAT_PCM_16, "out", {}, SF_FORMAT_FLAC | SF_FORMAT_PCM_16, " (FLAC, 16-bit PCM): "},
        {SF_FORMAT_WAV | SF_FORMAT_PCM_16,
         "out.wav",
         {"--format", "float"},
         SF_FORMAT_WAV | SF_FORMAT_FLOAT,
         " (WAV, 32-bit float): "},
        {SF_FORMAT_WAV | SF_FORMAT_FLOAT,
         "out.flac",
         {"--format", "flac16"},
         SF_FORMAT_FLAC | SF_FORMAT_PCM_16,
         " (FLAC, 16-bit PCM): "},
        {SF_FORMAT_WAV | SF_FORMAT_FLOAT,
         "out",
         {"--format", "aiff24"},
         SF_FORMAT_AIFF | SF_FORMAT_PCM_24,
         " (AIFF, 24-bit PCM): "},
    };
    for (const Case& c : cases) {
        Audio input = stereo(Random(6).noise(4000, 0.5f), Random(7).noise(4000, 0.5f));
        input.format = c.inputFormat;
        ASSERT_TRUE(writeAudio(file("in.wav"), input));
        std::vector<std::string> args = {"process", modulePath(), file("in.wav"), file(c.output)};
        args.insert(args.end(), c.options.begin(), c.options.end());
        ToolRun run = runTool(args);
        EXPECT_EQ(run.status, 0) << c.output << ": " << run.err;
        EXPECT_NE(run.out.find(file(c.output) + c.summary + "4000 frames"), std::string::npos) << run.out;
        Audio output;
        EXPECT_TRUE(readAudio(file(c.output), output)) << c.output;
        EXPECT_EQ(output.format, c.outputFormat) << c.output << std::hex << " from " << c.inputFormat;
        EXPECT_EQ(output.frames(), 4000u);
        std::remove(file(c.output).c_str());
    }
    // libsndfile says FLAC; so do the file's own first bytes.
    ASSERT_EQ(runTool({"process", modulePath(), file("in.wav"), file("take.flac")}).status, 0);
    EXPECT_EQ(readWholeFile(file("take.flac")).substr(0, 4), "fLaC");
}

// 16-bit only: at 24 bits the cascade's own rounding is larger than a step.
TEST_F(ProcessCommand, SixteenBitAtDefaultSettingsComesBackWithinOneStep) {
    const int formats[] = {SF_FORMAT_WAV | SF_FORMAT_PCM_16, SF_FORMAT_AIFF | SF_FORMAT_PCM_16,
                           SF_FORMAT_FLAC | SF_FORMAT_PCM_16};
    for (int format : formats) {
        Audio input = stereo(Random(8).noise(8000, 0.5f), Random(9).noise(8000, 0.5f));
        input.format = format;
        ASSERT_TRUE(writeAudio(file("in.wav"), input));
        Audio quantised;
        ASSERT_TRUE(readAudio(file("in.wav"), quantised));
        Audio output = processedFile({}, "out");  // no extension: the input's own format
        ASSERT_EQ(output.format, format);
        ASSERT_EQ(output.frames(), quantised.frames());

        // The cascade's rounding may tip a sample over a step; a wrong scale
        // (2^(n-1) - 1 against 2^(n-1)) or truncation would move most of them.
        const float step = 1.0f / 32768.0f;
        size_t moved = 0;
        for (size_t c = 0; c < 2; ++c) {
            for (size_t i = 0; i < output.frames(); ++i) {
                float difference = std::fabs(output.channels[c][i] - quantised.channels[c][i]);
                ASSERT_LE(difference, step) << std::hex << format << std::dec << " frame " << i;
                moved += difference > 0.0f ? 1 : 0;
            }
        }
        EXPECT_LT(moved, output.frames() / 10) << std::hex << format;
    }
}

TEST_F(ProcessCommand, UsesTheAccumulatingEntryOntoSilenceWhenThatIsAllAModuleHas) {
    Audio input = stereo(Random(10).noise(3000, 0.5f), Random(11).noise(3000, 0.5f));
    ASSERT_TRUE(writeAudio(file("in.wav"), input));
    ToolRun run = runTool({"process", fixturePath("accumulating-only.so"), file("in.wav"), file("out.wav"), "--set",
                           "Level=0.5", "--block", "128"});
    ASSERT_EQ(run.status, 0) << run.err;
    Audio output;
    ASSERT_TRUE(readAudio(file("out.wav"), output));
    ASSERT_EQ(output.frames(), input.frames());
    for (size_t c = 0; c < 2; ++c)
        for (size_t i = 0; i < input.frames(); ++i) ASSERT_EQ(output.channels[c][i], input.channels[c][i] * 0.5f) << i;
}

// The fixture plays back its start-up calls, one a frame: the code (a
// setParameter as -1 - index) on the left, the argument on the right.
TEST_F(ProcessCommand, StartsTheModuleWithTheFilesRateTheBlockTheProgramAndTheSettingsThenResumes) {
    ASSERT_TRUE(writeAudio(file("in.wav"), stereo(std::vector<float>(20, 0.0f), std::vector<float>(20, 0.0f), 48000)));
    ToolRun run = runTool({"process", fixturePath("start-recorder.so"), file("in.wav"), file("out.wav"), "--block", "8",
                           "--program", "1", "--set", "1=0.75", "--set", "0=0.25"});
    ASSERT_EQ(run.status, 0) << run.err;
    Audio output;
    ASSERT_TRUE(readAudio(file("out.wav"), output));
    std::vector<float> codes(20, 0.0f), arguments(20, 0.0f);
    const float calls[][2] = {
        {effOpen, 0}, {effSetSampleRate, 48000}, {effSetBlockSize, 8}, {effSetProgram, 1}, {-2, 0.75f},
        {-1, 0.25f},  {effMainsChanged, 1}};
    for (size_t i = 0; i < std::size(calls); ++i) {
        codes[i] = calls[i][0];
        arguments[i] = calls[i][1];
    }
    EXPECT_EQ(output.channels[0], codes);
    EXPECT_EQ(output.channels[1], arguments);
}

TEST_F(ProcessCommand, MoreThanTwoChannelsIsAnError) {
    Audio input;
    input.channels = {Random(1).noise(1000, 0.5f), Random(2).noise(1000, 0.5f), Random(3).noise(1000, 0.5f)};
    ASSERT_TRUE(writeAudio(file("in.wav"), input));
    ToolRun run = runTool({"process", modulePath(), file("in.wav"), file("out.wav")});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find(file("in.wav") + " has 3 channels"), std::string::npos) << run.err;
    EXPECT_EQ(folderEntries(folder), std::vector<std::string>{"in.wav"});
}

// Interrupted by a signal while writing: neither the temporary file nor a
// partial output remains, and an output that existed before is untouched.
class InterruptedProcess : public testing::TestWithParam<int> {};

TEST_P(InterruptedProcess, LeavesNoPartialOutput) {
    std::string folder = makeFolder();
    const std::string input = folder + "/long.wav", output = folder + "/out.wav";
    ASSERT_EQ(runTool({"generate-demo", input, "--noise-seconds", "30", "--sweep-seconds", "0"}).status, 0);
    writeWholeFile(output, "the earlier output");

    // Blocks of one frame make the run take seconds.
    pid_t pid = startTool({"process", modulePath(), input, output, "--block", "1"});
    ASSERT_GT(pid, 0);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (folderEntries(folder).size() < 3 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_EQ(folderEntries(folder).size(), 3u) << "the temporary output never appeared";
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    kill(pid, GetParam());
    ToolRun run = waitTool(pid);

    EXPECT_EQ(run.signal, GetParam());
    std::vector<std::string> left = folderEntries(folder);
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"long.wav", "out.wav"}));
    EXPECT_EQ(readWholeFile(output), "the earlier output");
    removeFolder(folder);
}

INSTANTIATE_TEST_SUITE_P(Signals, InterruptedProcess, testing::Values(SIGINT, SIGTERM),
                         [](const testing::TestParamInfo<int>& tested) {
                             return tested.param == SIGINT ? std::string("Interrupt") : std::string("Terminate");
                         });

}  // namespace
