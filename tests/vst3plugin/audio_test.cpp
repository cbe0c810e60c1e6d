// The bundle sounds like the VST 2 module: the same noise and the same
// automation (a VST 2 host sets each value before the block; a VST 3 host
// sends it with the block at its first frame, after points there that the
// last one overrides) give the same samples, bit for bit, also while a
// bridge replays stale values to the controller from another thread, and
// Loudness goes out as the VST 2 module reads it. Blocks the effect cannot
// take do no harm.
#include <algorithm>
#include <atomic>
#include <functional>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "host/HostLibrary.h"
#include "tests/support/Random.h"
#include "tests/support/StartedModule.h"
#include "tests/support/Stereo.h"
#include "tests/vst3plugin/Vst3Plugin.h"

namespace {

using namespace vst3;
using namespace vst3plugin;
using testsupport::Stereo;
using vst3host::ParameterChanges;
using vst3host::Ptr;

// Block lengths in turn, odd ones and ones around a Loudness publication
// (every 1000 frames) included: 5342 frames a round; enough rounds for more
// than 3000 settings.
constexpr int32 kBlocks[] = {512, 1, 7, 64, 1024, 333, 128, 1000, 999, 1001, 17, 256};
constexpr int32 kMaxBlock = 1024;
constexpr int kRounds = 110;
constexpr int kSettings = 3000;

// The values a user sets: the bands, Output and the band switches.
std::vector<ParamID> settableIds() {
    std::vector<ParamID> ids;
    for (ParamID id = 0; id <= 42; ++id)
        if (id != 30 && id != 31) ids.push_back(id);
    return ids;
}

bool isSwitch(ParamID id) { return id >= 33 && id <= 42; }

// Switches on or off; gains and Output within 7 dB of 0 dB, so that the
// output level stays where the Loudness reading moves; the rest anywhere.
float valueFor(ParamID id, testsupport::Random& random) {
    if (isSwitch(id)) return static_cast<float>(random.below(2));
    if ((id < 30 && id % 3 == 0) || id == 32) return 0.35f + 0.3f * random.unit();
    return random.unit();
}

double clampUnit(double value) { return std::min(1.0, std::max(0.0, value)); }

struct Run {
    const char* name;
    double rate;
    bool inPlace;  // the host hands the same buffers for input and output
    bool bridge;   // a bridge replays earlier values to the controller meanwhile
};

// What a bridge between a host and the plug-in does: from its own thread,
// late, it tells the controller values the host held earlier in the
// session, again and again.
class StaleValueBridge {
public:
    explicit StaleValueBridge(IEditController* controller) : edit(controller) {}
    ~StaleValueBridge() { stop(); }

    void start() {
        replaying = std::thread([this] {
            testsupport::Random random(77);
            while (!done.load()) {
                std::pair<ParamID, double> stale{0, 0.5};
                {
                    std::lock_guard<std::mutex> lock(mutex);
                    if (!history.empty()) stale = history[random.below(static_cast<uint32_t>(history.size()))];
                }
                edit->setParamNormalized(stale.first, stale.second);
                edit->getParamNormalized(stale.first);
                ++replayed;
                std::this_thread::yield();
            }
        });
    }
    void remember(ParamID id, double value) {
        std::lock_guard<std::mutex> lock(mutex);
        history.emplace_back(id, value);
    }
    // Until the thread has replayed `count` values in all.
    void waitFor(int count) {
        while (replayed.load() < count) std::this_thread::yield();
    }
    void stop() {
        done = true;
        if (replaying.joinable()) replaying.join();
    }

private:
    IEditController* edit;
    std::mutex mutex;
    std::vector<std::pair<ParamID, double>> history;
    std::atomic<bool> done{false};
    std::atomic<int> replayed{0};
    std::thread replaying;
};

void PrintTo(const Run& run, std::ostream* os) { *os << run.name; }

class Vst3Audio : public testing::TestWithParam<Run> {};

TEST_P(Vst3Audio, BitIdenticalToTheVst2ModuleUnderTheSameAutomation) {
    std::string error;
    auto vst2 = testsupport::startModule(vst2ModulePath(), GetParam().rate, kMaxBlock, error);
    EXPECT_NE(vst2, nullptr) << error;
    Equalizer eq = loadEqualizer();
    ASSERT_TRUE(vst2 && eq);
    ASSERT_EQ(eq->start(GetParam().rate, kMaxBlock), kResultOk);

    const std::vector<ParamID> ids = settableIds();
    auto changes = Ptr<ParameterChanges>::adopt(new ParameterChanges);
    StaleValueBridge bridge(eq->controller());
    if (GetParam().bridge) bridge.start();
    testsupport::Random random(20270117u);
    Stereo in(kMaxBlock), out2(kMaxBlock), out3(kMaxBlock);
    ParamValue sent = 0.0;  // the Loudness the host has: the default until told
    int loudnessReports = 0;
    int settings = 0;
    int block = 0;
    for (int round = 0; round < kRounds; ++round) {
        for (int32 frames : kBlocks) {
            SCOPED_TRACE("block " + std::to_string(block));
            changes->clear();
            // The first block sets every value at once; later ones a few.
            std::vector<ParamID> chosen = ids;
            if (block > 0) {
                chosen.clear();
                for (uint32_t n = random.below(4) + 1; n > 0; --n) {
                    const ParamID id = ids[random.below(static_cast<uint32_t>(ids.size()))];
                    if (std::find(chosen.begin(), chosen.end(), id) == chosen.end()) chosen.push_back(id);
                }
            }
            for (ParamID id : chosen) {
                const float value = valueFor(id, random);
                // Points before the last at the same frame, which it overrides.
                for (uint32_t n = random.below(3); n > 0; --n) changes->add(id, 0, random.unit());
                ASSERT_TRUE(changes->add(id, 0, value));
                vst2->setParameter(static_cast<VstInt32>(id), value);
                bridge.remember(id, value);
                ++settings;
            }
            // Loud passages drive the meter up, quiet ones let it fall.
            const float scale = (block / 6) % 2 == 0 ? 0.5f : 0.001f;
            for (int32 i = 0; i < frames; ++i) {
                in.l[i] = random.signedUnit() * scale;
                in.r[i] = random.signedUnit() * scale;
            }
            vst2->processReplacing(in.ptrs(), out2.ptrs(), frames);
            if (GetParam().inPlace) {
                out3 = in;
                ASSERT_EQ(eq->process(out3.ptrs(), out3.ptrs(), frames, changes.get()), kResultOk);
            } else {
                ASSERT_EQ(eq->process(in.ptrs(), out3.ptrs(), frames, changes.get()), kResultOk);
            }
            ASSERT_TRUE(std::equal(out2.l.begin(), out2.l.begin() + frames, out3.l.begin()));
            ASSERT_TRUE(std::equal(out2.r.begin(), out2.r.begin() + frames, out3.r.begin()));

            // However busy the machine, the bridge replays something late in
            // every round.
            if (GetParam().bridge && frames == kBlocks[0]) bridge.waitFor(round + 1);

            // The host's Loudness after the block is the last point sent.
            const ParamValue reading = clampUnit(vst2->getParameter(31));
            if (const auto reported = eq->outputChanges().lastValue(31)) {
                EXPECT_EQ(*reported, reading);
                sent = *reported;
                ++loudnessReports;
            } else {
                ASSERT_EQ(reading, sent) << "Loudness moved unreported";
            }
            ++block;
        }
    }
    bridge.stop();
    EXPECT_GE(settings, kSettings);
    // Most publications move the reading (a clamped one may repeat), so the
    // comparison above is not empty.
    EXPECT_GE(loudnessReports, 250) << "of 587 publications";
    EXPECT_EQ(eq->controller()->getParamNormalized(31), sent) << "the controller reads what the host was sent";
}

INSTANTIATE_TEST_SUITE_P(Rates, Vst3Audio,
                         testing::Values(Run{"At44100", 44100.0, false, false},
                                         Run{"At48000InPlace", 48000.0, true, false},
                                         Run{"At96000", 96000.0, false, false},
                                         Run{"At44100ThroughABridge", 44100.0, false, true},
                                         Run{"At48000InPlaceThroughABridge", 48000.0, true, true}),
                         [](const testing::TestParamInfo<Run>& tested) { return std::string(tested.param.name); });

// The reading goes out clamped to 0..1: silence (with the effect's tiny
// offset) reads below 0, a peak above 4 reads 10.
TEST(Vst3Audio, LoudnessGoesOutWithinTheNormalisedRange) {
    Equalizer eq = loadEqualizer();
    ASSERT_TRUE(eq);
    ASSERT_EQ(eq->start(44100.0, 1000), kResultOk);
    Stereo silence(1000), loud(1000, 0.5f);
    for (int block = 0; block < 3; ++block) {
        ASSERT_EQ(eq->process(silence.ptrs(), silence.ptrs(), 1000), kResultOk);
        EXPECT_FALSE(eq->outputChanges().lastValue(31).has_value()) << "silence reads 0, as the host has it";
    }
    EXPECT_EQ(eq->controller()->getParamNormalized(31), 0.0);
    auto changes = Ptr<ParameterChanges>::adopt(new ParameterChanges);
    changes->add(32, 0, 1.0);  // Output +24 dB: a peak of 0.5 becomes 7.9
    eq->process(loud.ptrs(), loud.ptrs(), 1000, changes.get());
    for (int block = 0; block < 4; ++block) {
        std::fill(loud.l.begin(), loud.l.end(), 0.5f);
        std::fill(loud.r.begin(), loud.r.end(), 0.5f);
        eq->process(loud.ptrs(), loud.ptrs(), 1000);
    }
    EXPECT_EQ(eq->controller()->getParamNormalized(31), 1.0);
}

// A host's call the effect cannot process: the changes it carries are taken,
// the outputs are left silent (or alone, when there is no audio), and the
// effect's state does not move.
struct OddCall {
    const char* name;
    std::function<void(ProcessData&, AudioBusBuffers& in, AudioBusBuffers& out)> shape;
    enum { untouched, silenced } outputs;
};

TEST(Vst3Audio, ACallWithoutUsableBuffersTakesItsChangesAndDoesNoHarm) {
    const OddCall cases[] = {
        {"no samples", [](ProcessData& data, AudioBusBuffers&, AudioBusBuffers&) { data.numSamples = 0; },
         OddCall::untouched},
        {"a flush without busses",
         [](ProcessData& data, AudioBusBuffers&, AudioBusBuffers&) {
             data.numSamples = 0;
             data.numInputs = data.numOutputs = 0;
             data.inputs = data.outputs = nullptr;
         },
         OddCall::untouched},
        {"no input bus",
         [](ProcessData& data, AudioBusBuffers&, AudioBusBuffers&) {
             data.numInputs = 0;
             data.inputs = nullptr;
         },
         OddCall::silenced},
        {"one input channel", [](ProcessData&, AudioBusBuffers& in, AudioBusBuffers&) { in.numChannels = 1; },
         OddCall::silenced},
        {"a missing input channel",
         [](ProcessData&, AudioBusBuffers& in, AudioBusBuffers&) { in.channelBuffers32[1] = nullptr; },
         OddCall::silenced},
        {"no output bus",
         [](ProcessData& data, AudioBusBuffers&, AudioBusBuffers&) {
             data.numOutputs = 0;
             data.outputs = nullptr;
         },
         OddCall::untouched},
        {"no output channels",
         [](ProcessData&, AudioBusBuffers&, AudioBusBuffers& out) { out.channelBuffers32 = nullptr; },
         OddCall::untouched},
        {"a negative channel count",
         [](ProcessData& data, AudioBusBuffers&, AudioBusBuffers& out) {
             data.numInputs = 0;
             out.numChannels = -1;
         },
         OddCall::untouched},
    };
    constexpr int32 kFrames = 256;
    auto changes = Ptr<ParameterChanges>::adopt(new ParameterChanges);
    changes->add(6, 0, 0.8);   // band 3 up 12 dB
    changes->add(33, 0, 0.0);  // band 1 off
    auto render = [&](Equalizer& eq, const std::function<void()>& between) {
        testsupport::Random random(3);
        Stereo in(kFrames), out(kFrames);
        std::vector<float> rendered;
        for (int block = 0; block < 2; ++block) {
            for (int32 i = 0; i < kFrames; ++i) in.l[i] = in.r[i] = random.signedUnit() * 0.5f;
            if (block == 1 && between) between();
            eq->process(in.ptrs(), out.ptrs(), kFrames, block == 1 && !between ? changes.get() : nullptr);
            rendered.insert(rendered.end(), out.l.begin(), out.l.end());
        }
        return rendered;
    };
    Equalizer reference = loadEqualizer();
    ASSERT_TRUE(reference);
    ASSERT_EQ(reference->start(44100.0, kFrames), kResultOk);
    const std::vector<float> expected = render(reference, nullptr);

    for (const OddCall& c : cases) {
        SCOPED_TRACE(c.name);
        Equalizer eq = loadEqualizer();
        ASSERT_TRUE(eq);
        ASSERT_EQ(eq->start(44100.0, kFrames), kResultOk);
        Stereo odd(kFrames), target(kFrames, 7.0f);
        AudioBusBuffers in{}, out{};
        in.numChannels = out.numChannels = 2;
        in.channelBuffers32 = odd.ptrs();
        out.channelBuffers32 = target.ptrs();
        ProcessData data{};
        data.symbolicSampleSize = kSample32;
        data.numSamples = kFrames;
        data.numInputs = data.numOutputs = 1;
        data.inputs = &in;
        data.outputs = &out;
        data.inputParameterChanges = changes.get();
        const std::vector<float> rendered = render(eq, [&] {
            c.shape(data, in, out);
            EXPECT_EQ(eq->processor()->process(data), kResultOk);
        });
        EXPECT_EQ(processorValue(*eq.instance, 6), 0.8f);
        EXPECT_EQ(processorValue(*eq.instance, 33), 0.0);
        const float left = c.outputs == OddCall::silenced ? 0.0f : 7.0f;
        EXPECT_TRUE(std::all_of(target.l.begin(), target.l.end(), [&](float v) { return v == left; }));
        EXPECT_TRUE(std::all_of(target.r.begin(), target.r.end(), [&](float v) { return v == left; }));
        if (c.outputs == OddCall::silenced) {
            EXPECT_EQ(out.silenceFlags, 3u);
        }
        EXPECT_EQ(rendered, expected) << "the effect's state moved, or the changes were lost";
    }
}

}  // namespace
