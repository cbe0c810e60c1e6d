// `xavo-host process MODULE IN OUT`: an audio file through a module, offline,
// driven as a host drives it during playback.
#include <sndfile.h>

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include "host/tool/AudioFormats.h"
#include "host/tool/CommandLine.h"
#include "host/tool/Commands.h"
#include "host/tool/DeclaredFrames.h"
#include "host/tool/ModuleStart.h"
#include "host/tool/OwnEffect.h"
#include "host/tool/ParameterSettings.h"
#include "host/tool/ProgressBar.h"
#include "host/tool/SafeOutput.h"
#include "host/tool/SampleWriter.h"
#include "host/tool/StandardInput.h"

namespace tool {

const char* const kProcessHelp =
    "usage: xavo-host process MODULE IN OUT [--set NAME=VALUE]... [--block N]\n"
    "                         [--program N] [--format FMT]\n"
    "\n"
    "Runs the audio file IN through MODULE and writes OUT. IN may be WAV, AIFF\n"
    "or FLAC (16/24-bit PCM or 32-bit float), mono or stereo; a mono file feeds\n"
    "both inputs and its output is the module's left channel. IN or OUT given\n"
    "as - is standard input or output (./- for a file named -); with OUT -,\n"
    "the summary goes to standard error.\n"
    "\n"
    "The module gets effOpen, the file's sample rate, the block size, the\n"
    "program and the --set values in the order given, then resume; the file\n"
    "goes through processReplacing in blocks (the accumulating process, onto\n"
    "silence, for a module without it); then suspend and effClose. A file at a\n"
    "rate XAVO does not take (1000 to 768000 Hz) is refused when MODULE is XAVO;\n"
    "any other module is given the file's rate, whatever it is.\n"
    "\n"
    "  --set NAME=VALUE  a parameter by the name the module reports, in any\n"
    "                    case (Gain3=0.8, gain3=0.8), or by index (8=0.8);\n"
    "                    a bare number is a normalised value, 0 to 1. XAVO's\n"
    "                    values may be written in its units too: Gain3=+6dB,\n"
    "                    Freq3=100Hz or 3.5kHz, Width3=Q0.707 (the letter Q\n"
    "                    first), Outgain=-2dB, On3=on or off for the band\n"
    "                    switches 33 to 42; a value beyond the range is\n"
    "                    refused. Its parameters also answer to the names of\n"
    "                    its VST 3 and LV2 builds: Q3, Output, On3\n"
    "  --block N         frames per processing call, 1 to 65536 (default 512)\n"
    "  --program N       select program N first\n"
    "  --format FMT      the output format: wav16, wav24, float (32-bit float\n"
    "                    WAV), aiff16, aiff24, aiff-float, flac16, flac24; it\n"
    "                    must agree with OUT's extension\n"
    "\n"
    "Without --format, OUT's extension chooses the container: .wav, .aif or\n"
    ".aiff, .flac, in any case; the samples keep the input's format where that\n"
    "container holds it, else take the nearest one it does (FLAC holds no\n"
    "float: 24-bit PCM), and the summary says so. OUT without an extension\n"
    "keeps the input's container and format. Any other extension is an error.\n"
    "\n"
    "OUT may not be IN or MODULE (links count) and must be writable (for root\n"
    "too: a file with no write permission is refused). A file is written to a\n"
    "temporary file beside it and renamed when complete, with the permissions\n"
    "of the file it replaces: a failed or interrupted run leaves any existing\n"
    "OUT untouched. A character device or FIFO gets the finished file written\n"
    "into it. An input with fewer frames than its header declares is an error.\n"
    "A progress bar shows on a terminal for files longer than 5 seconds.\n"
    "\n"
    "Exit status: 0 done, 1 a failure with a file or the module, 2 a mistake\n"
    "on the command line (an option, a parameter name or value, an extension).\n";

namespace {

constexpr long kDefaultBlock = 512;
constexpr long kLargestBlock = 65536;

struct SoundFile {
    SNDFILE* handle = nullptr;
    SoundFile() = default;
    SoundFile(const SoundFile&) = delete;
    SoundFile& operator=(const SoundFile&) = delete;
    ~SoundFile() {
        if (handle != nullptr) sf_close(handle);
    }
    bool close() {
        int result = handle != nullptr ? sf_close(handle) : 0;
        handle = nullptr;
        return result == 0;
    }
};

// The command line, checked as far as it can be without the module.
struct Request {
    std::string modulePath;
    std::string inputPath;
    std::string outputPath;
    long block = kDefaultBlock;
    std::string formatOption;                // --format as given, empty without it
    int requestedFormat = 0;                 // its libsndfile format, 0 without it
    int container = 0;                       // the container OUT's extension chooses, 0 for none
    std::optional<std::string> programText;  // --program
    std::vector<std::string> settingTexts;   // every --set, in the order given
};

// What the module starts with besides the file's rate and the block size.
struct ModuleArguments {
    std::optional<VstInt32> program;
    std::vector<ParameterSetting> settings;
};

// The input, open for reading.
struct Input {
    StandardInput standardInput;  // for IN -; outlives the file read from it
    SoundFile file;
    SF_INFO info{};
    bool lengthKnown = false;  // false for a stream whose length nobody knows
    int64_t expected = 0;      // the frames it should hold, by libsndfile's count or its header's
};

// The output, written into its temporary place until it is complete.
struct Output {
    explicit Output(const std::string& path) : safe(path) {}
    SafeOutput safe;
    SoundFile file;
    SF_INFO info{};
    std::string formatNote;  // for the summary: why its samples are not in the input's format
};

// What went through the module.
struct Outcome {
    int64_t frames = 0;
    float inputPeak = 0.0f;
    float outputPeak = 0.0f;
    bool writeFailed = false;
    std::string writeError;
    host::TextReply moduleName;
};

std::string decibels(float peak) {
    if (!(peak > 0.0f)) return "silent";
    char text[32];
    std::snprintf(text, sizeof text, "%.1f dBFS", 20.0 * std::log10(static_cast<double>(peak)));
    return text;
}

bool isDirectory(const std::string& path) {
    struct stat status;
    return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

bool isRegularFile(const std::string& path) {
    struct stat status;
    return stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

// libsndfile's text for an error, without its "Error : " and final full stop.
std::string libraryError(int error) {
    std::string text = sf_error_number(error);
    if (text.rfind("Error : ", 0) == 0) text.erase(0, 8);
    if (!text.empty() && text.back() == '.') text.pop_back();
    return text;
}

std::string frameCount(int64_t frames) { return std::to_string(static_cast<long long>(frames)); }

// A file as messages and the summary name it.
std::string inputName(const std::string& path) { return path == kStandardStream ? "standard input" : path; }
std::string outputName(const std::string& path) { return path == kStandardStream ? "standard output" : path; }

// Each step returns 0 when the work goes on, else the exit status, its
// message printed.

int parseRequest(const Arguments& args, Request& request) {
    CommandLine line;
    std::string error;
    if (!checkSettingArguments(args, {"set"}, error) ||
        !parseCommandLine(args, {"set", "block", "program", "format"}, {}, line, error))
        return usageError("process", error);
    if (line.positional.size() != 3) return usageError("process", "expected MODULE IN OUT");
    request.modulePath = line.positional[0];
    request.inputPath = line.positional[1];
    request.outputPath = line.positional[2];

    if (line.has("block") && !parseInteger(line.last("block"), 1, kLargestBlock, request.block))
        return usageError("process", "--block " + line.last("block") + ": expected a whole number from 1 to 65536");
    request.formatOption = line.last("format");
    request.requestedFormat = audioFormatByName(request.formatOption);
    if (line.has("format") && request.requestedFormat == 0)
        return usageError("process", "--format " + request.formatOption + ": expected one of " + audioFormatList());
    if (line.has("program")) request.programText = line.last("program");
    request.settingTexts = line.all("set");
    return 0;
}

// Before anything is opened for writing: the output must not be a file the
// work needs, and its name must give a container the tool writes.
int checkOutputName(Request& request) {
    if (isSameFile(request.inputPath, request.outputPath))
        return fail("refusing to write " + outputName(request.outputPath) + ": it is the same file as the input " +
                    inputName(request.inputPath));
    if (isSameFile(request.modulePath, request.outputPath))
        return fail("refusing to write " + outputName(request.outputPath) + ": it is the same file as the module " +
                    request.modulePath);
    std::string error;
    if (!chooseContainer(request.outputPath, request.formatOption, 0, request.container, error))
        return usageError("process", error);
    return 0;
}

// The module, then the arguments only it can check: --program and --set.
int loadModuleAndArguments(const Request& request, std::unique_ptr<host::Plugin>& plugin, ModuleArguments& arguments) {
    plugin = loadModule(request.modulePath);
    if (!plugin) return kFailure;
    const AEffect& effect = *plugin->effect();
    if (request.programText) {
        long program = -1;
        if (!parseInteger(*request.programText, 0, effect.numPrograms - 1L, program))
            return moduleArgumentError("process",
                                       "--program " + *request.programText + ": " + request.modulePath + " has " +
                                           std::to_string(effect.numPrograms) + " program(s)",
                                       request.modulePath);
        arguments.program = static_cast<VstInt32>(program);
    }
    std::string error;
    if (!resolveSettings(*plugin, "set", request.settingTexts, arguments.settings, error))
        return moduleArgumentError("process", error, request.modulePath);
    return 0;
}

// Standard input, made readable as a file; -1 for its header's frame count.
int openStandardInput(Input& input, int64_t& declared) {
    std::string error;
    if (!input.standardInput.open(error)) return fail(error);
    declared = declaredFrames(input.standardInput.descriptor());
    input.file.handle = sf_open_fd(input.standardInput.descriptor(), SFM_READ, &input.info, SF_FALSE);
    if (input.file.handle == nullptr) return fail(std::string("cannot read standard input: ") + sf_strerror(nullptr));
    return 0;
}

// The input, mono or stereo. libsndfile counts only the frames a truncated
// file still holds; its header says how many there should be.
int openInput(const std::string& path, Input& input) {
    int64_t declared = -1;
    if (path == kStandardStream) {
        if (int status = openStandardInput(input, declared)) return status;
    } else {
        if (isDirectory(path)) return fail("cannot read " + path + ": it is a folder");
        declared = isRegularFile(path) ? declaredFrames(path) : -1;
        input.file.handle = sf_open(path.c_str(), SFM_READ, &input.info);
        if (input.file.handle == nullptr) {
            FILE* probe = std::fopen(path.c_str(), "rb");
            if (probe == nullptr) return fail("cannot read " + path + ": " + std::strerror(errno));
            std::fclose(probe);
            return fail("cannot read " + path + ": " + sf_strerror(nullptr));
        }
    }
    const int channels = input.info.channels;
    if (channels < 1 || channels > 2)
        return fail(inputName(path) + " has " + std::to_string(channels) +
                    " channels; xavo-host processes mono and stereo files only");
    // SF_COUNT_MAX: a stream whose length nobody knows.
    input.lengthKnown = input.info.frames < SF_COUNT_MAX;
    input.expected = std::max<int64_t>(input.info.frames, declared);
    return 0;
}

// --format's, else the format nearest the input's that OUT's container
// holds, else the input's own.
void chooseOutputFormat(const Request& request, const SF_INFO& in, Output& output) {
    output.info.samplerate = in.samplerate;
    output.info.channels = in.channels;
    output.info.format = request.requestedFormat != 0 ? request.requestedFormat
                         : request.container != 0
                             ? closestFormat(request.container, in.format, in.samplerate, in.channels)
                             : in.format;
    if (request.requestedFormat == 0 && (output.info.format & SF_FORMAT_SUBMASK) != (in.format & SF_FORMAT_SUBMASK))
        output.formatNote =
            "; " + containerName(output.info.format) + " cannot hold the input's " + sampleFormatName(in.format);
}

int openOutput(const Request& request, const Input& input, Output& output) {
    std::string error;
    if (!output.safe.check(error)) return fail(error);
    chooseOutputFormat(request, input.info, output);
    const std::string& name = output.safe.shownName();
    if (!sf_format_check(&output.info))
        return fail("cannot write " + name + " as " + audioFormatName(output.info.format) + " at " +
                    std::to_string(input.info.samplerate) + " Hz");
    if (!output.safe.open(error)) return fail(error);
    output.file.handle = sf_open_fd(output.safe.descriptor(), SFM_WRITE, &output.info, SF_FALSE);
    if (output.file.handle == nullptr) return fail("cannot write " + name + ": " + sf_strerror(nullptr));
    return 0;
}

// The file through the module block by block. Everything the loop needs is
// made before the module starts, so the loop allocates nothing.
class BlockLoop {
public:
    BlockLoop(host::Plugin& loaded, const Input& input, const Output& output, long block)
        : plugin(loaded),
          channels(static_cast<size_t>(input.info.channels)),
          blockSize(static_cast<VstInt32>(block)),
          frames(static_cast<size_t>(block)),
          interleaved(frames * channels),
          inLeft(frames),
          inRight(frames),
          outLeft(frames),
          outRight(frames),
          call(host::preferredProcessCall(*loaded.effect())),
          writer(output.file.handle, output.info.format, input.info.channels, frames) {
        plugin.prepareStereo(blockSize);
    }

    // Until the input ends or a block cannot be written.
    Outcome run(const Input& input, const Output& output) {
        Outcome outcome;
        ProgressBar progress(input.lengthKnown ? input.expected : 0, input.info.samplerate);
        for (;;) {
            sf_count_t got = sf_readf_float(input.file.handle, interleaved.data(), static_cast<sf_count_t>(frames));
            if (got <= 0) break;
            const size_t count = static_cast<size_t>(got);
            splitInput(count, outcome.inputPeak);
            if (call == host::ProcessCall::accumulating) {
                std::fill(outLeft.begin(), outLeft.end(), 0.0f);
                std::fill(outRight.begin(), outRight.end(), 0.0f);
            }
            plugin.processStereo(inLeft.data(), inRight.data(), outLeft.data(), outRight.data(), count, blockSize,
                                 call);
            joinOutput(count, outcome.outputPeak);
            if (!writer.write(interleaved.data(), got)) {
                outcome.writeFailed = true;
                outcome.writeError = sf_strerror(output.file.handle);
                break;
            }
            outcome.frames += got;
            progress.update(outcome.frames);
        }
        progress.finish();
        return outcome;
    }

private:
    // A mono file feeds both inputs.
    void splitInput(size_t count, float& peak) {
        for (size_t i = 0; i < count; ++i) {
            inLeft[i] = interleaved[i * channels];
            inRight[i] = channels == 2 ? interleaved[i * 2 + 1] : inLeft[i];
            peak = std::max(peak, std::max(std::fabs(inLeft[i]), std::fabs(inRight[i])));
        }
    }

    // A mono file keeps the left output.
    void joinOutput(size_t count, float& peak) {
        for (size_t i = 0; i < count; ++i) {
            interleaved[i * channels] = outLeft[i];
            if (channels == 2) interleaved[i * 2 + 1] = outRight[i];
            peak = std::max(peak, std::fabs(outLeft[i]));
            if (channels == 2) peak = std::max(peak, std::fabs(outRight[i]));
        }
    }

    host::Plugin& plugin;
    size_t channels;
    VstInt32 blockSize;
    size_t frames;
    std::vector<float> interleaved;
    std::vector<float> inLeft, inRight, outLeft, outRight;
    host::ProcessCall call;
    SampleWriter writer;
};

// Suspend and effClose; the effect's name, for the summary, is asked for
// between, while the effect still exists.
host::TextReply stopModule(host::Plugin& plugin) {
    plugin.suspend();
    host::TextReply name = plugin.effectName();
    plugin.close();
    return name;
}

// A short input is a failure like any other: the output is dropped.
// Otherwise the output is completed and put in its place.
int finishOutput(const Request& request, const Input& input, Output& output, const Outcome& outcome) {
    const int readError = sf_error(input.file.handle);
    if (readError != SF_ERR_NO_ERROR || (input.lengthKnown && outcome.frames < input.expected)) {
        const std::string ofAll = input.lengthKnown ? " of its " + frameCount(input.expected) + " frames" : " frames";
        return fail("cannot read " + inputName(request.inputPath) + ": only " + frameCount(outcome.frames) + ofAll +
                    " could be read (" +
                    (readError != SF_ERR_NO_ERROR ? libraryError(readError) : "the file is truncated or damaged") +
                    ")");
    }
    const std::string& name = output.safe.shownName();
    if (outcome.writeFailed) return fail("cannot write " + name + ": " + outcome.writeError);
    if (!output.file.close()) return fail("cannot write " + name + ": the file could not be completed (disk full?)");
    std::string error;
    if (!output.safe.commit(error)) return fail(error);
    return 0;
}

// On standard output unless the audio went there.
void printSummary(const Request& request, const Input& input, const Output& output, const Outcome& outcome) {
    FILE* to = request.outputPath == kStandardStream ? stderr : stdout;
    const host::TextReply& name = outcome.moduleName;
    std::fprintf(to, "%s -> %s (%s%s): %lld frames, %d channel(s), %d Hz, blocks of %ld, through %s\n",
                 inputName(request.inputPath).c_str(), output.safe.shownName().c_str(),
                 audioFormatName(output.info.format).c_str(), output.formatNote.c_str(),
                 static_cast<long long>(outcome.frames), input.info.channels, input.info.samplerate, request.block,
                 name.written ? name.text.c_str() : request.modulePath.c_str());
    std::fprintf(to, "peak level: input %s, output %s%s\n", decibels(outcome.inputPeak).c_str(),
                 decibels(outcome.outputPeak).c_str(),
                 outcome.outputPeak > 1.0f && pcmBits(output.info.format) != 0 ? " (clipped in the file)" : "");
}

}  // namespace

int runProcess(const Arguments& args) {
    Request request;
    if (int status = parseRequest(args, request)) return status;
    if (int status = checkOutputName(request)) return status;
    std::unique_ptr<host::Plugin> plugin;
    ModuleArguments arguments;
    if (int status = loadModuleAndArguments(request, plugin, arguments)) return status;
    Input input;
    if (int status = openInput(request.inputPath, input)) return status;
    // The effect would stay at its previous rate: audio not equalised as asked.
    std::string error;
    if (isOwnEffect(*plugin) && !checkOwnEffectRate(inputName(request.inputPath), input.info.samplerate, error))
        return fail(error);
    Output output(request.outputPath);
    if (int status = openOutput(request, input, output)) return status;

    BlockLoop blocks(*plugin, input, output, request.block);
    startModule(*plugin, static_cast<float>(input.info.samplerate), static_cast<VstInt32>(request.block),
                arguments.program, arguments.settings);
    Outcome outcome = blocks.run(input, output);
    outcome.moduleName = stopModule(*plugin);

    if (int status = finishOutput(request, input, output, outcome)) return status;
    printSummary(request, input, output, outcome);
    return 0;
}

}  // namespace tool
