// Every way a command line or a file can be wrong: one line naming the file
// or argument, a non-zero status, no crash and no output file.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>

#include "tests/host/FixturePaths.h"
#include "tests/host/ToolRunner.h"
#include "tests/support/ModulePath.h"
#include "tests/support/Random.h"

namespace {

using namespace hosttest;
using testsupport::modulePath;
using testsupport::Random;

struct ErrorCase {
    const char* name;
    std::vector<std::string> args;  // $M the module, $B its folder, $F a fixture folder, $D the test's folder
    int status;
    const char* message;  // with the same placeholders
};

std::string expand(std::string text, const std::string& folder) {
    const std::string module = modulePath();
    const std::pair<std::string, std::string> places[] = {
        {"$M", module}, {"$B", module.substr(0, module.find_last_of('/'))}, {"$F", fixturePath("")}, {"$D", folder}};
    for (const auto& place : places) {
        for (size_t at = text.find(place.first); at != std::string::npos; at = text.find(place.first, at))
            text.replace(at, place.first.size(), place.second), at += place.second.size();
    }
    return text;
}

void PrintTo(const ErrorCase& error, std::ostream* os) { *os << error.name; }

class ToolError : public testing::TestWithParam<ErrorCase> {};

// What every case finds in its folder: audio, a file that is not audio,
// audio at rates the effect does not take, a VST 3 bundle alone and one
// installed beside its VST 2 module.
const std::vector<std::string> kFolderEntries = {"768001hz.wav", "800hz.wav", "Alone.vst3",
                                                 "in.wav",       "lib",       "text.wav"};

TEST_P(ToolError, OneLineNamingTheCulpritAndNoOutput) {
    std::string folder = makeFolder();
    Audio input;
    input.channels = {Random(1).noise(2000, 0.5f), Random(2).noise(2000, 0.5f)};
    ASSERT_TRUE(writeAudio(folder + "/in.wav", input));
    for (int rate : {800, 768001}) {
        input.sampleRate = rate;
        ASSERT_TRUE(writeAudio(folder + "/" + std::to_string(rate) + "hz.wav", input));
    }
    writeWholeFile(folder + "/text.wav", "not audio\n");
    for (const char* made : {"/Alone.vst3", "/lib", "/lib/vst", "/lib/vst3", "/lib/vst3/Other.vst3"})
        ASSERT_EQ(mkdir((folder + made).c_str(), 0755), 0) << made;
    writeWholeFile(folder + "/lib/vst/other.so", "");

    std::vector<std::string> args;
    for (const std::string& arg : GetParam().args) args.push_back(expand(arg, folder));
    ToolRun run = runTool(args, {"DISPLAY"});

    EXPECT_EQ(run.status, GetParam().status) << run.err;
    EXPECT_EQ(run.signal, 0);
    EXPECT_NE(run.err.find(expand(GetParam().message, folder)), std::string::npos) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    std::vector<std::string> entries = folderEntries(folder);
    std::sort(entries.begin(), entries.end());
    EXPECT_EQ(entries, kFolderEntries);
    removeFolder(folder);
}

const ErrorCase kErrors[] = {
    // Modules that cannot be hosted, through each command that loads one.
    {"MissingModule", {"info", "$F/missing.so"}, 1, "cannot open $F/missing.so: No such file or directory"},
    {"TextFileModule", {"info", "$F/not-a-library.so"}, 1, "$F/not-a-library.so is not a shared library"},
    {"NoEntryPoint", {"info", "$F/no-entry.so"}, 1, "$F/no-entry.so has no VST 2 entry point"},
    {"NullEffect",
     {"process", "$F/null-entry.so", "$D/in.wav", "$D/out.wav"},
     1,
     "$F/null-entry.so: the entry point VSTPluginMain returned no effect"},
    {"BadMagic", {"bench", "$F/bad-magic.so"}, 1, "$F/bad-magic.so: the effect has the wrong magic"},
    {"FolderAsModule", {"info", "$D"}, 1, "cannot open $D: it is a folder"},
    {"OtherModuleBroken",
     {"bench", "$M", "--vs", "$F/no-entry.so", "--seconds", "0.01"},
     1,
     "$F/no-entry.so has no VST 2 entry point"},
    {"NoEditor", {"editor", "$F/legacy-entry.so"}, 1, "$F/legacy-entry.so has no editor"},
    // A VST 3 plug-in given as the module: its VST 2 module is named where it lies beside it.
    {"Vst3BundleOfTheModule",
     {"info", "$B/XAVO.vst3"},
     1,
     "xavo-host: $B/XAVO.vst3 is a VST 3 plug-in, and xavo-host hosts VST 2 modules: use its VST 2 module, $B/xavo.so"},
    {"Vst3BinaryInsideTheBundle",
     {"process", "$B/XAVO.vst3/Contents/x86_64-linux/XAVO.so", "$D/in.wav", "$D/out.wav"},
     1,
     "$B/XAVO.vst3 is a VST 3 plug-in, and xavo-host hosts VST 2 modules: use its VST 2 module, $B/xavo.so"},
    {"Vst3BundleInstalledBesideItsVst2Module",
     {"bench", "$D/lib/vst3/Other.vst3"},
     1,
     "$D/lib/vst3/Other.vst3 is a VST 3 plug-in, and xavo-host hosts VST 2 modules: use its VST 2 module, "
     "$D/lib/vst/other.so"},
    {"Vst3BundleAlone",
     {"info", "$D/Alone.vst3/"},
     1,
     "$D/Alone.vst3 is a VST 3 plug-in, and xavo-host hosts VST 2 modules; no VST 2 module alone.so lies beside it"},
    // Audio at a rate the effect does not take would be processed at another.
    {"RateBelowTheEffects",
     {"process", "$M", "$D/800hz.wav", "$D/out.wav"},
     1,
     "xavo-host: cannot process $D/800hz.wav: its sample rate is 800 Hz, and XAVO takes 1000 Hz to 768000 Hz "
     "(resample it first)"},
    {"RateAboveTheEffects",
     {"process", "$M", "$D/768001hz.wav", "$D/out.flac"},
     1,
     "cannot process $D/768001hz.wav: its sample rate is 768001 Hz, and XAVO takes 1000 Hz to 768000 Hz"},
    // Files.
    {"MissingInput",
     {"process", "$M", "$D/none.wav", "$D/out.wav"},
     1,
     "cannot read $D/none.wav: No such file or directory"},
    {"InputNotAudio", {"process", "$M", "$D/text.wav", "$D/out.wav"}, 1, "cannot read $D/text.wav"},
    {"UnwritableOutput",
     {"process", "$M", "$D/in.wav", "$D/no/such/folder/out.wav"},
     1,
     "cannot write $D/no/such/folder/out.wav"},
    {"OutputIsAFolder", {"process", "$M", "$D/in.wav", "$D"}, 1, "cannot write $D: it is a folder"},
    {"ScreenshotWithoutDisplay", {"editor", "$F/legacy-entry.so", "--screenshot", "$D/x.png"}, 1, "has no editor"},
    // Command lines, the module's parameters and programs and the output names included.
    {"UnknownCommand", {"play", "$M"}, 2, "unknown command \"play\""},
    {"UnknownOption", {"info", "$M", "--verbose"}, 2, "unknown option --verbose"},
    {"MissingArguments", {"process", "$M", "$D/in.wav"}, 2, "expected MODULE IN OUT"},
    {"MissingOptionValue", {"process", "$M", "$D/in.wav", "$D/out.wav", "--block"}, 2, "--block needs a value"},
    {"BadBlock", {"process", "$M", "$D/in.wav", "$D/out.wav", "--block", "0"}, 2, "--block 0: expected a whole"},
    {"BadFormat", {"process", "$M", "$D/in.wav", "$D/out.wav", "--format", "mp3"}, 2, "--format mp3: expected one of"},
    {"BadSeconds", {"bench", "$M", "--seconds", "-1"}, 2, "--seconds -1: expected a number"},
    {"UnknownParameterName",
     {"process", "$M", "$D/in.wav", "$D/out.wav", "--set", "Gain11=0.5"},
     2,
     "xavo-host process: --set Gain11=0.5: the module has no parameter named \"Gain11\"; the nearest are "
     "\"Gain1\" and \"Gain10\" (see xavo-host info $M)"},
    {"MisspeltParameterName",
     {"process", "$M", "$D/in.wav", "$D/out.wav", "--set", "gian1=0.5"},
     2,
     "--set gian1=0.5: the module has no parameter named \"gian1\"; the nearest is \"Gain1\" (see"},
    {"MisspeltParameterNameFarDown",
     {"process", "$M", "$D/in.wav", "$D/out.wav", "--set", "OutGian=0.5"},
     2,
     "--set OutGian=0.5: the module has no parameter named \"OutGian\"; the nearest is \"Outgain\" (see"},
    {"ParameterNameNearToMany",
     {"editor", "$M", "--set", "Gain=0.5"},
     2,
     "--set Gain=0.5: the module has no parameter named \"Gain\"; the nearest are \"Gain1\", \"Gain2\", \"Gain3\" and "
     "6 more (see"},
    {"SettingWithASpace",
     {"process", "$M", "$D/in.wav", "$D/out.wav", "--set", "Gain1", "0.65"},
     2,
     "xavo-host process: --set Gain1 0.65: --set takes NAME=VALUE as one argument, as in --set Gain1=0.65 (see "
     "xavo-host process --help)"},
    {"OtherModulesSettingWithASpace",
     {"bench", "$M", "--vs", "$F/legacy-entry.so", "--vs-set", "Level", "+6dB"},
     2,
     "xavo-host bench: --vs-set Level +6dB: --vs-set takes NAME=VALUE as one argument, as in --vs-set Level=+6dB"},
    {"SettingWithoutAName",
     {"editor", "$M", "--set", "=0.5"},
     2,
     "xavo-host editor: --set =0.5: --set takes NAME=VALUE as one argument, as in --set Gain1=0.65"},
    {"ParameterIndexOutOfRange",
     {"process", "$M", "$D/in.wav", "$D/out.wav", "--set", "44=0.5"},
     2,
     "--set 44=0.5: parameter index 44 is out of range"},
    {"ValueNotANumber",
     {"process", "$M", "$D/in.wav", "$D/out.wav", "--set", "Gain3=loud"},
     2,
     "--set Gain3=loud: \"loud\" is not a gain in dB: write Gain3=+6dB, Gain3=-4.5dB or a normalised value from 0 "
     "to 1 (see xavo-host info $M)"},
    {"ValueNotFinite",
     {"process", "$M", "$D/in.wav", "$D/out.wav", "--set", "Gain3=nan"},
     2,
     "--set Gain3=nan: \"nan\" is not a gain in dB: write"},
    {"ValueOutOfRange",
     {"process", "$M", "$D/in.wav", "$D/out.wav", "--set", "Gain3=1.5"},
     2,
     "--set Gain3=1.5: a value without a unit is normalised, from 0 to 1; did you mean Gain3=1.5dB? (see"},
    // Values in units, XAVO's alone: a unit that is not the parameter's, a
    // number that is none, a value beyond the range (which the tool refuses
    // rather than clamp, so that the file is equalised as written).
    {"UnitOfAnotherParameter",
     {"process", "$M", "$D/in.wav", "$D/out.wav", "--set", "Freq1=6dB"},
     2,
     "xavo-host process: --set Freq1=6dB: \"6dB\" is not a frequency in Hz or kHz: write Freq1=100Hz, "
     "Freq1=3.5kHz or a normalised value from 0 to 1 (see xavo-host info $M)"},
    {"HertzForAGain",
     {"process", "$M", "$D/in.wav", "$D/out.wav", "--set", "gain2=100Hz"},
     2,
     "--set gain2=100Hz: \"100Hz\" is not a gain in dB: write Gain2=+6dB, Gain2=-4.5dB or"},
    {"DecibelsForAQ",
     {"process", "$M", "$D/in.wav", "$D/out.wav", "--set", "Width1=Q3dB"},
     2,
     "--set Width1=Q3dB: \"Q3dB\" is not a Q written after the letter Q: write Width1=Q0.707, Width1=Q2 or a "
     "normalised value from 0 to 1"},
    {"QAfterItsNumber",
     {"process", "$M", "$D/in.wav", "$D/out.wav", "--set", "Q2=0.707Q"},
     2,
     "--set Q2=0.707Q: \"0.707Q\" is not a Q written after the letter Q: write Width2=Q0.707"},
    {"SwitchNeitherOnNorOff",
     {"process", "$M", "$D/in.wav", "$D/out.wav", "--set", "On1=yes"},
     2,
     "--set On1=yes: \"yes\" is not on or off: write On1=on, On1=off or a normalised value from 0 to 1"},
    {"OnForAGain",
     {"process", "$M", "$D/in.wav", "$D/out.wav", "--set", "Gain1=on"},
     2,
     "--set Gain1=on: \"on\" is not a gain in dB"},
    {"MalformedNumber",
     {"process", "$M", "$D/in.wav", "$D/out.wav", "--set", "Gain1=6..5dB"},
     2,
     "--set Gain1=6..5dB: \"6..5dB\" is not a gain in dB: write Gain1=+6dB"},
    {"DecimalComma",
     {"process", "$M", "$D/in.wav", "$D/out.wav", "--set", "Gain1=-4,5dB"},
     2,
     "--set Gain1=-4,5dB: \"-4,5dB\" is not a gain in dB: write Gain1=+6dB, Gain1=-4.5dB"},
    {"UnitWithoutANumber",
     {"process", "$M", "$D/in.wav", "$D/out.wav", "--set", "Outgain=dB"},
     2,
     "--set Outgain=dB: \"dB\" is not an output gain in dB: write Outgain=-2dB, Outgain=+3dB or"},
    {"NumberInSpaces",
     {"process", "$M", "$D/in.wav", "$D/out.wav", "--set", "Gain1= 0.5"},
     2,
     "--set Gain1= 0.5: \" 0.5\" is not a gain in dB"},
    {"GainBeyondItsRange",
     {"process", "$M", "$D/in.wav", "$D/out.wav", "--set", "Gain1=+30dB"},
     2,
     "xavo-host process: --set Gain1=+30dB: +30dB is out of range: Gain1 goes from -20.0 dB to 20.0 dB (see "
     "xavo-host info $M)"},
    {"GainBelowItsRange",
     {"process", "$M", "$D/in.wav", "$D/out.wav", "--set", "Gain4=-20.5dB"},
     2,
     "--set Gain4=-20.5dB: -20.5dB is out of range: Gain4 goes from -20.0 dB to 20.0 dB"},
    {"FrequencyBelowItsRange",
     {"process", "$M", "$D/in.wav", "$D/out.wav", "--set", "Freq1=20Hz"},
     2,
     "--set Freq1=20Hz: 20Hz is out of range: Freq1 goes from 32 Hz to 21000 Hz"},
    {"FrequencyAboveItsRange",
     {"process", "$M", "$D/in.wav", "$D/out.wav", "--set", "freq10=21.5kHz"},
     2,
     "--set freq10=21.5kHz: 21.5kHz is out of range: Freq10 goes from 32 Hz to 21000 Hz"},
    {"QAboveItsRange",
     {"process", "$M", "$D/in.wav", "$D/out.wav", "--set", "Width1=Q7"},
     2,
     "--set Width1=Q7: Q7 is out of range: Width1 goes from Q0.10 to Q6.50"},
    {"QBelowItsRange",
     {"process", "$M", "$D/in.wav", "$D/out.wav", "--set", "Width1=Q0.05"},
     2,
     "--set Width1=Q0.05: Q0.05 is out of range: Width1 goes from Q0.10 to Q6.50"},
    {"OutgainBelowItsRange",
     {"process", "$M", "$D/in.wav", "$D/out.wav", "--set", "Output=-81dB"},
     2,
     "--set Output=-81dB: -81dB is out of range: Outgain goes from -80.0 dB to 24.0 dB"},
    {"OutgainAboveItsRange",
     {"process", "$M", "$D/in.wav", "$D/out.wav", "--set", "Outgain=+24.5dB"},
     2,
     "--set Outgain=+24.5dB: +24.5dB is out of range: Outgain goes from -80.0 dB to 24.0 dB"},
    // A bare number is normalised; outside 0..1 it is answered with the
    // setting in units it may have meant, where that is one.
    {"BareNumberMeantAsAFrequency",
     {"process", "$M", "$D/in.wav", "$D/out.wav", "--set", "Freq1=1000"},
     2,
     "--set Freq1=1000: a value without a unit is normalised, from 0 to 1; did you mean Freq1=1000Hz? (see"},
    {"BareNumberMeantAsAQ",
     {"process", "$M", "$D/in.wav", "$D/out.wav", "--set", "width1=2"},
     2,
     "--set width1=2: a value without a unit is normalised, from 0 to 1; did you mean Width1=Q2? (see"},
    {"BareNumberMeantAsAnOutputGain",
     {"process", "$M", "$D/in.wav", "$D/out.wav", "--set", "Outgain=-2"},
     2,
     "--set Outgain=-2: a value without a unit is normalised, from 0 to 1; did you mean Outgain=-2dB? (see"},
    {"BareNumberBeyondEveryRange",
     {"process", "$M", "$D/in.wav", "$D/out.wav", "--set", "Gain1=30"},
     2,
     "--set Gain1=30: a value without a unit is normalised, from 0 to 1 (see xavo-host info $M)"},
    {"LoudnessInUnits",
     {"process", "$M", "$D/in.wav", "$D/out.wav", "--set", "Loudness=-6dBFS"},
     2,
     "--set Loudness=-6dBFS: Loudness is the effect's reading of its output level, not a setting: it takes no value "
     "in units"},
    {"ReservedInUnits",
     {"process", "$M", "$D/in.wav", "$D/out.wav", "--set", "30=+6dB"},
     2,
     "--set 30=+6dB: parameter 30 has no unit: its values are normalised, from 0 to 1"},
    {"SwitchNameBeyondTheBands",
     {"process", "$M", "$D/in.wav", "$D/out.wav", "--set", "On11=off"},
     2,
     "--set On11=off: the module has no parameter named \"On11\"; the nearest are \"On1\" and \"On10\""},
    // Another module's values are normalised, whatever is written; where XAVO
    // is the other module, its own are read in units.
    {"OtherModuleInUnits",
     {"bench", "$F/legacy-entry.so", "--set", "Level=+6dB"},
     2,
     "xavo-host bench: --set Level=+6dB: the module's values are normalised, from 0 to 1, without a unit: units are "
     "read for XAVO alone (see xavo-host info $F/legacy-entry.so)"},
    {"OtherModulesSettingInUnits",
     {"bench", "$M", "--vs", "$F/legacy-entry.so", "--vs-set", "level=-3 dB"},
     2,
     "xavo-host bench: --vs-set level=-3 dB: the module's values are normalised, from 0 to 1, without a unit"},
    {"OtherModulesValueNotANumber",
     {"bench", "$F/legacy-entry.so", "--set", "Level=loud"},
     2,
     "--set Level=loud: \"loud\" is not a number; the module's values are normalised, from 0 to 1"},
    {"OtherModulesValueOutOfRange",
     {"bench", "$F/legacy-entry.so", "--set", "Level=2"},
     2,
     "--set Level=2: values are normalised, from 0 to 1 (see"},
    {"TheEffectAsTheOtherModule",
     {"bench", "$F/legacy-entry.so", "--vs", "$M", "--vs-set", "Freq1=6dB"},
     2,
     "xavo-host bench: --vs-set Freq1=6dB: \"6dB\" is not a frequency in Hz or kHz: write Freq1=100Hz"},
    {"SettingWithoutValue",
     {"bench", "$M", "--set", "Gain3"},
     2,
     "xavo-host bench: --set Gain3: --set takes NAME=VALUE as one argument, as in --set Gain3=0.5"},
    {"OtherModulesSetting",
     {"bench", "$M", "--vs", "$F/legacy-entry.so", "--vs-set", "Gain1=0.5"},
     2,
     "xavo-host bench: --vs-set Gain1=0.5: the module has no parameter named \"Gain1\"; the nearest is \"Level\" (see "
     "xavo-host info $F/legacy-entry.so)"},
    {"EditorSetting",
     {"editor", "$M", "--set", "Gain1=2"},
     2,
     "xavo-host editor: --set Gain1=2: a value without a unit is normalised, from 0 to 1; did you mean Gain1=2dB?"},
    {"ProgramOutOfRange",
     {"process", "$M", "$D/in.wav", "$D/out.wav", "--program", "1"},
     2,
     "xavo-host process: --program 1: $M has 1 program(s) (see xavo-host info $M)"},
    {"ExtensionNotWritten",
     {"process", "$M", "$D/in.wav", "$D/out.mp3"},
     2,
     "xavo-host process: cannot write $D/out.mp3: xavo-host writes .wav, .aif, .aiff and .flac files, not .mp3"},
    {"FormatAgainstExtension",
     {"process", "$M", "$D/in.wav", "$D/out.WAV", "--format", "flac24"},
     2,
     "xavo-host process: --format flac24 writes FLAC, but $D/out.WAV is named as WAV (.wav)"},
    {"FormatAgainstExtensionAiff",
     {"process", "$M", "$D/in.wav", "$D/out.aif", "--format", "wav16"},
     2,
     "--format wav16 writes WAV, but $D/out.aif is named as AIFF (.aif)"},
    {"DemoExtensionNotWritten",
     {"generate-demo", "$D/demo.ogg"},
     2,
     "xavo-host generate-demo: cannot write $D/demo.ogg: xavo-host writes .wav, .aif, .aiff and .flac files, not .ogg"},
    {"ScreenshotToStandardOutput",
     {"editor", "$M", "--screenshot", "-"},
     2,
     "xavo-host editor: --screenshot -: screenshots are written to files; name one, as in editor.png"},
    {"ScaleNotOffered", {"editor", "$M", "--scale", "3"}, 2, "xavo-host editor: --scale 3: expected 1, 1.5 or 2"},
    {"ScaleBetweenOffered", {"editor", "$M", "--scale", "1.25"}, 2, "--scale 1.25: expected 1, 1.5 or 2"},
    {"ScaleNotANumber", {"editor", "$M", "--scale", "big"}, 2, "--scale big: expected 1, 1.5 or 2"},
    {"ScreenshotNotPng",
     {"editor", "$M", "--screenshot", "$D/editor.jpg"},
     2,
     "xavo-host editor: --screenshot $D/editor.jpg: screenshots are PNG files, not .jpg; name it .png"},
};

INSTANTIATE_TEST_SUITE_P(Cases, ToolError, testing::ValuesIn(kErrors),
                         [](const testing::TestParamInfo<ErrorCase>& tested) {
                             return std::string(tested.param.name);
                         });

TEST(ToolFailure, LeavesAnExistingOutputUntouched) {
    std::string folder = makeFolder();
    Audio input;
    input.channels = {Random(1).noise(100, 0.5f), Random(2).noise(100, 0.5f)};
    ASSERT_TRUE(writeAudio(folder + "/in.wav", input));
    writeWholeFile(folder + "/out.wav", "keep me");
    ToolRun run = runTool({"process", modulePath(), folder + "/in.wav", folder + "/out.wav", "--set", "Nope=1"});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(readWholeFile(folder + "/out.wav"), "keep me");
    EXPECT_EQ(folderEntries(folder).size(), 2u);
    removeFolder(folder);
}

}  // namespace
