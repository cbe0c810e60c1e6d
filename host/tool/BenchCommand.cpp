// `xavo-host bench MODULE [--vs OTHER]`: processing time per stereo frame,
// measured the way a host runs a plug-in: blocks of stereo noise through
// processReplacing at 44.1 kHz.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "host/tool/CommandLine.h"
#include "host/tool/Commands.h"
#include "host/tool/ModuleStart.h"
#include "host/tool/ParameterSettings.h"

namespace tool {

const char* const kBenchHelp =
    "usage: xavo-host bench MODULE [--set NAME=VALUE]... [--seconds S] [--block N]\n"
    "                       [--runs R] [--vs OTHER_MODULE [--vs-set NAME=VALUE]...]\n"
    "\n"
    "Times MODULE processing stereo noise (the same pseudo-random noise every\n"
    "run) at 44100 Hz and prints nanoseconds per stereo frame: the median and\n"
    "the spread (min, max, interquartile range) of R timed runs after one\n"
    "warm-up run. Buffers are allocated before timing starts.\n"
    "\n"
    "  --set NAME=VALUE      a parameter of MODULE, as for process\n"
    "  --seconds S           audio per run, in seconds (default 2)\n"
    "  --block N             frames per processing call (default 512)\n"
    "  --runs R              timed runs per module, 3 to 101 (default 9)\n"
    "  --vs OTHER_MODULE     time OTHER_MODULE in the same process, its runs\n"
    "                        interleaved with MODULE's, and print the ratio\n"
    "                        MODULE/OTHER (below 1: MODULE is faster)\n"
    "  --vs-set NAME=VALUE   a parameter of OTHER_MODULE, as for --set (in units\n"
    "                        where it is XAVO)\n";

namespace {

constexpr double kSampleRate = 44100.0;

struct Subject {
    std::string path;
    std::string name;
    std::unique_ptr<host::Plugin> plugin;
    std::vector<double> nanosecondsPerFrame;
};

// xorshift32: the same noise on every run and every machine.
void fillNoise(std::vector<float>& left, std::vector<float>& right) {
    uint32_t state = 0x9e3779b9u;
    auto next = [&state] {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<float>(static_cast<double>(state) / 4294967296.0 - 0.5);
    };
    for (size_t i = 0; i < left.size(); ++i) {
        left[i] = next();
        right[i] = next();
    }
}

double percentile(std::vector<double> values, double fraction) {
    std::sort(values.begin(), values.end());
    double position = fraction * static_cast<double>(values.size() - 1);
    size_t below = static_cast<size_t>(position);
    size_t above = std::min(below + 1, values.size() - 1);
    double weight = position - static_cast<double>(below);
    return values[below] * (1.0 - weight) + values[above] * weight;
}

void printFigures(const Subject& subject, size_t width) {
    const std::vector<double>& v = subject.nanosecondsPerFrame;
    std::printf("  %-*s median %8.2f ns/frame   min %8.2f   max %8.2f   IQR %.2f..%.2f\n", static_cast<int>(width),
                subject.name.c_str(), percentile(v, 0.5), *std::min_element(v.begin(), v.end()),
                *std::max_element(v.begin(), v.end()), percentile(v, 0.25), percentile(v, 0.75));
}

}  // namespace

int runBench(const Arguments& args) {
    CommandLine line;
    std::string error;
    if (!checkSettingArguments(args, {"set", "vs-set"}, error) ||
        !parseCommandLine(args, {"set", "seconds", "block", "runs", "vs", "vs-set"}, {}, line, error))
        return usageError("bench", error);
    if (line.positional.size() != 1) return usageError("bench", "expected one MODULE");

    double seconds = 2.0;
    if (line.has("seconds") && (!parseNumber(line.last("seconds"), seconds) || seconds <= 0.0 || seconds > 600.0))
        return usageError("bench", "--seconds " + line.last("seconds") + ": expected a number above 0, up to 600");
    long block = 512;
    if (line.has("block") && !parseInteger(line.last("block"), 1, 65536, block))
        return usageError("bench", "--block " + line.last("block") + ": expected a whole number from 1 to 65536");
    long runs = 9;
    if (line.has("runs") && !parseInteger(line.last("runs"), 3, 101, runs))
        return usageError("bench", "--runs " + line.last("runs") + ": expected a whole number from 3 to 101");
    if (line.has("vs-set") && !line.has("vs")) return usageError("bench", "--vs-set needs --vs");

    std::vector<Subject> subjects(line.has("vs") ? 2 : 1);
    subjects[0].path = line.positional[0];
    if (subjects.size() == 2) subjects[1].path = line.last("vs");
    const std::vector<std::string> settingTexts[2] = {line.all("set"), line.all("vs-set")};

    const size_t frames = std::max<size_t>(1, static_cast<size_t>(seconds * kSampleRate));
    std::vector<float> inLeft(frames), inRight(frames), outLeft(frames), outRight(frames);
    fillNoise(inLeft, inRight);

    for (size_t s = 0; s < subjects.size(); ++s) {
        Subject& subject = subjects[s];
        subject.plugin = loadModule(subject.path);
        if (!subject.plugin) return kFailure;
        std::vector<ParameterSetting> settings;
        if (!resolveSettings(*subject.plugin, s == 0 ? "set" : "vs-set", settingTexts[s], settings, error))
            return moduleArgumentError("bench", error, subject.path);
        host::TextReply name = subject.plugin->effectName();
        subject.name = subject.path + (name.written ? " (" + name.text + ")" : "");

        startModule(*subject.plugin, static_cast<float>(kSampleRate), static_cast<VstInt32>(block), std::nullopt,
                    settings);
        subject.plugin->prepareStereo(static_cast<VstInt32>(block));
        subject.nanosecondsPerFrame.reserve(static_cast<size_t>(runs));
    }

    std::printf(
        "Benchmark: %ld runs of %.2f s of stereo noise (%zu frames) in blocks of %ld at 44100 Hz, after a "
        "warm-up run\n",
        runs, seconds, frames, block);
    std::fflush(stdout);
    for (long run = -1; run < runs; ++run) {
        for (Subject& subject : subjects) {
            auto start = std::chrono::steady_clock::now();
            subject.plugin->processStereo(inLeft.data(), inRight.data(), outLeft.data(), outRight.data(), frames,
                                          static_cast<VstInt32>(block),
                                          host::preferredProcessCall(*subject.plugin->effect()));
            auto stop = std::chrono::steady_clock::now();
            if (run < 0) continue;  // warm-up
            double nanoseconds = std::chrono::duration<double, std::nano>(stop - start).count();
            subject.nanosecondsPerFrame.push_back(nanoseconds / static_cast<double>(frames));
        }
    }

    size_t width = 0;
    for (const Subject& subject : subjects) width = std::max(width, subject.name.size());
    for (const Subject& subject : subjects) printFigures(subject, width);
    if (subjects.size() == 2) {
        double ours = percentile(subjects[0].nanosecondsPerFrame, 0.5);
        double other = percentile(subjects[1].nanosecondsPerFrame, 0.5);
        std::printf("  ratio %s / %s (medians): %.3f\n", subjects[0].path.c_str(), subjects[1].path.c_str(),
                    other > 0.0 ? ours / other : 0.0);
        // Each run of one module is paired with the other's run beside it, so
        // a slow spell of the machine touches both sides of a pair alike.
        std::vector<double> paired;
        for (size_t r = 0; r < subjects[0].nanosecondsPerFrame.size(); ++r)
            if (subjects[1].nanosecondsPerFrame[r] > 0.0)
                paired.push_back(subjects[0].nanosecondsPerFrame[r] / subjects[1].nanosecondsPerFrame[r]);
        if (!paired.empty())
            std::printf("  ratio of paired runs: median %.3f, min %.3f, max %.3f\n", percentile(paired, 0.5),
                        *std::min_element(paired.begin(), paired.end()),
                        *std::max_element(paired.begin(), paired.end()));
    }
    for (Subject& subject : subjects) {
        subject.plugin->suspend();
        subject.plugin->close();
    }
    return 0;
}

}  // namespace tool
