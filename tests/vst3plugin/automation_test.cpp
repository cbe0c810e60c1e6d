// Every automation point at its frame: a VST 3 host's queue is a piece of an
// automation curve, and the bundle plays it so. A point takes effect at its
// frame (a jump, two points on neighbouring frames, is heard there); between
// two points the value follows the straight line, a step every 64 frames
// counted from the block's start; before a queue's first point the curve
// starts from the value held. The VST 2 module, whose host sets each value
// between blocks, is the oracle: it gets the same values at the same frames,
// its blocks cut there (at even frames of blocks of even length, where the
// effect's alternating offset falls as in the whole block). Points that lie
// about their frames or values are heard as the plain points they stand
// for, and the Loudness readings go out at the frames they were published
// at.
#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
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

constexpr double kRate = 44100.0;
constexpr int32 kFrames = 512;

constexpr ParamID kGain2 = 3, kGain4 = 9, kGain7 = 18, kFreq4 = 11, kOutput = 32, kSwitch2 = 34;

// A value a VST 2 host sets before frame `frame` of a block.
struct Change {
    int32 frame;
    ParamID id;
    double value;
};
using Schedule = std::vector<Change>;  // in order of frame

// A VST 3 point.
struct Point {
    ParamID id;
    int32 offset;
    double value;
};

// Loud noise in the first block; in the second so quiet (-120 dBFS) that the
// filters' alternating offset shows in every sample, so that it must fall
// as in the whole block wherever the block is cut.
Stereo testInput(int32 frames, int blocks) {
    testsupport::Random random(20270509u);
    Stereo in(static_cast<size_t>(frames) * blocks);
    for (size_t i = 0; i < in.frames(); ++i) {
        const float scale = i < static_cast<size_t>(frames) ? 0.5f : 1e-6f;
        in.l[i] = scale * random.signedUnit();
        in.r[i] = scale * random.signedUnit();
    }
    return in;
}

// The VST 2 module over the input in blocks of `frames`, each block cut at
// the frames its schedule names.
Stereo renderVst2(const Stereo& input, int32 frames, const std::vector<Schedule>& schedules) {
    std::string error;
    auto vst2 = testsupport::startModule(vst2ModulePath(), kRate, frames, error);
    EXPECT_NE(vst2, nullptr) << error;
    Stereo out(input.frames());
    if (!vst2) return out;
    Stereo in = input;
    for (size_t block = 0; block < schedules.size(); ++block) {
        const int32 start = static_cast<int32>(block) * frames;
        const Schedule& schedule = schedules[block];
        size_t next = 0;
        for (int32 frame = 0; frame < frames;) {
            while (next < schedule.size() && schedule[next].frame == frame) {
                vst2->setParameter(static_cast<VstInt32>(schedule[next].id), static_cast<float>(schedule[next].value));
                ++next;
            }
            const int32 end = next < schedule.size() ? schedule[next].frame : frames;
            float* inputs[2] = {in.l.data() + start + frame, in.r.data() + start + frame};
            float* outputs[2] = {out.l.data() + start + frame, out.r.data() + start + frame};
            vst2->processReplacing(inputs, outputs, end - frame);
            frame = end;
        }
    }
    return out;
}

// The bundle over the input in blocks of `frames`, each with its points;
// `list`, when given, stands in for the first block's (a host's own object).
Stereo renderVst3(const Stereo& input, int32 frames, const std::vector<std::vector<Point>>& blocks,
                  IParameterChanges* list = nullptr) {
    Equalizer eq = loadEqualizer();
    Stereo out(input.frames());
    if (!eq || eq->start(kRate, frames) != kResultOk) {
        ADD_FAILURE() << "no running instance";
        return out;
    }
    auto changes = Ptr<ParameterChanges>::adopt(new ParameterChanges(64, 64));
    Stereo in = input;
    for (size_t block = 0; block < blocks.size(); ++block) {
        changes->clear();
        for (const Point& p : blocks[block]) EXPECT_TRUE(changes->add(p.id, p.offset, p.value));
        const size_t start = block * static_cast<size_t>(frames);
        float* inputs[2] = {in.l.data() + start, in.r.data() + start};
        float* outputs[2] = {out.l.data() + start, out.r.data() + start};
        IParameterChanges* handed = list && block == 0 ? list : changes.get();
        EXPECT_EQ(eq->process(inputs, outputs, frames, handed), kResultOk);
    }
    return out;
}

// The line from (from, a) to (to, b) at `frame`, as doubles: a, and the
// slope per frame times the frames from `from`.
double line(int32 from, double a, int32 to, double b, int32 frame) {
    const double slope = (b - a) / (to - from);
    return a + slope * (frame - from);
}

// Merges changes into one schedule in order of frame (stable for a frame).
Schedule merged(std::vector<Change> changes) {
    std::stable_sort(changes.begin(), changes.end(),
                     [](const Change& a, const Change& b) { return a.frame < b.frame; });
    return changes;
}

TEST(Vst3Automation, AJumpIsHeardAtItsFrame) {
    const Stereo input = testInput(kFrames, 2);
    // Jumps as hosts send them: the old value on one frame, the new one on
    // the next. Band 2 is raised first, so that its switch is heard.
    const std::vector<std::vector<Point>> points = {
        {{kGain2, 0, 0.8},
         {kGain4, 127, 0.5},
         {kGain4, 128, 0.9},
         {kSwitch2, 199, 1.0},
         {kSwitch2, 200, 0.0},
         {kGain7, 299, 0.5},
         {kGain7, 300, 0.2},
         {kOutput, 399, 0.5},
         {kOutput, 400, 0.3}},
        {{kGain4, 61, 0.9},
         {kGain4, 62, 0.4},
         {kSwitch2, 63, 0.0},
         {kSwitch2, 64, 1.0},
         {kOutput, 509, 0.3},
         {kOutput, 510, 0.6}},
    };
    const std::vector<Schedule> schedules = {
        {{0, kGain2, 0.8}, {128, kGain4, 0.9}, {200, kSwitch2, 0.0}, {300, kGain7, 0.2}, {400, kOutput, 0.3}},
        {{62, kGain4, 0.4}, {64, kSwitch2, 1.0}, {510, kOutput, 0.6}},
    };
    const Stereo heard = renderVst3(input, kFrames, points);
    EXPECT_TRUE(heard == renderVst2(input, kFrames, schedules));
    EXPECT_FALSE(heard == renderVst3(input, kFrames, {{}, {}})) << "the points were heard";
}

TEST(Vst3Automation, BetweenTwoPointsTheValueFollowsTheLineInStepsOf64Frames) {
    const Stereo input = testInput(kFrames, 2);
    const std::vector<std::vector<Point>> points = {
        // Band 4's gain from -12 dB to +12 dB over half the block; Output
        // held at 0 dB to frame 96, then down to -4.8 dB at frame 416.
        {{kGain4, 0, 0.2}, {kGain4, 256, 0.8}, {kOutput, 96, 0.5}, {kOutput, 416, 0.3}},
        // Only the block's frame 384 is sent: the line starts from the gain
        // held, as from a point just before the block.
        {{kGain4, 384, 0.4}},
    };
    std::vector<Change> first, second;
    for (int32 f = 0; f < 256; f += 64) first.push_back({f, kGain4, line(0, 0.2, 256, 0.8, f)});
    first.push_back({256, kGain4, 0.8});
    for (int32 f = 128; f < 416; f += 64) first.push_back({f, kOutput, line(96, 0.5, 416, 0.3, f)});
    first.push_back({416, kOutput, 0.3});
    // The effect holds values as floats: the line starts from 0.8f.
    for (int32 f = 0; f < 384; f += 64) second.push_back({f, kGain4, line(-1, 0.8f, 384, 0.4, f)});
    second.push_back({384, kGain4, 0.4});
    const Stereo heard = renderVst3(input, kFrames, points);
    EXPECT_TRUE(heard == renderVst2(input, kFrames, {merged(first), merged(second)}));

    // Values set at the points alone would sound otherwise.
    const std::vector<Schedule> pointsOnly = {
        {{0, kGain4, 0.2}, {256, kGain4, 0.8}, {416, kOutput, 0.3}},
        {{384, kGain4, 0.4}},
    };
    EXPECT_FALSE(heard == renderVst2(input, kFrames, pointsOnly));
}

// A host's own list, two queues of one ID among them (as two lists one after
// the other).
class TwoLists final : public vst3host::HostObject<IParameterChanges> {
public:
    TwoLists(ParameterChanges& a, ParameterChanges& b) : first(a), second(b) {}
    int32 VST3_CALL getParameterCount() override { return first.getParameterCount() + second.getParameterCount(); }
    IParamValueQueue* VST3_CALL getParameterData(int32 index) override {
        const int32 split = first.getParameterCount();
        return index < split ? first.getParameterData(index) : second.getParameterData(index - split);
    }
    IParamValueQueue* VST3_CALL addParameterData(const ParamID&, int32&) override { return nullptr; }

private:
    ParameterChanges& first;
    ParameterChanges& second;
};

// Points at frames outside the block or out of order, values that are not
// numbers or outside 0..1, and two queues for one parameter are heard as
// the plain points they stand for.
TEST(Vst3Automation, PointsThatLieAreHeardAsThePlainPointsTheyStandFor) {
    constexpr int32 kShort = 256;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        std::vector<Point> lying, plain;
    };
    const Case cases[] = {
        {"a negative offset is the first frame", {{kGain4, -5, 0.9}}, {{kGain4, 0, 0.9}}},
        {"an offset beyond the block is its last frame", {{kGain4, 1 << 30, 0.9}}, {{kGain4, kShort - 1, 0.9}}},
        {"a point before the one before it takes effect with it",
         {{kGain4, 40, 0.2}, {kGain4, 10, 0.9}},
         {{kGain4, 40, 0.2}, {kGain4, 40, 0.9}}},
        {"of points at one frame the last counts", {{kGain4, 0, 0.1}, {kGain4, 0, 0.9}}, {{kGain4, 0, 0.9}}},
        {"a value that is not a number is passed over", {{kGain4, 20, nan}, {kGain4, 30, 0.9}}, {{kGain4, 30, 0.9}}},
        {"values outside 0..1 are its ends",
         {{kGain4, 10, 2.0}, {kGain4, 20, -1.0}},
         {{kGain4, 10, 1.0}, {kGain4, 20, 0.0}}},
    };
    const Stereo input = testInput(kShort, 1);
    const Stereo unchanged = renderVst3(input, kShort, {{}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Stereo heard = renderVst3(input, kShort, {c.lying});
        EXPECT_TRUE(heard == renderVst3(input, kShort, {c.plain}));
        EXPECT_FALSE(heard == unchanged);
    }

    SCOPED_TRACE("of two queues of one ID the later one counts");
    auto earlier = Ptr<ParameterChanges>::adopt(new ParameterChanges);
    auto later = Ptr<ParameterChanges>::adopt(new ParameterChanges);
    earlier->add(kGain4, 0, 0.1);
    earlier->add(kOutput, 0, 0.4);
    later->add(kGain4, 100, 0.9);
    auto both = Ptr<TwoLists>::adopt(new TwoLists(*earlier, *later));
    EXPECT_TRUE(renderVst3(input, kShort, {{}}, both.get()) ==
                renderVst3(input, kShort, {{{kOutput, 0, 0.4}, {kGain4, 100, 0.9}}}));
}

// Each publication's reading goes out at the frame it was published at: the
// same readings, at the frames where blocks of 1000 frames would have sent
// them at their ends.
TEST(Vst3Automation, LoudnessGoesOutAtTheFrameItWasPublishedAt) {
    constexpr int32 kLong = 4500;
    testsupport::Random random(31);
    Stereo input(kLong);
    for (int32 i = 0; i < kLong; ++i) {
        const float scale = 0.05f * static_cast<float>(1 + i / 700);  // louder from one reading to the next
        input.l[i] = scale * random.signedUnit();
        input.r[i] = scale * random.signedUnit();
    }
    Equalizer whole = loadEqualizer(), pieces = loadEqualizer();
    ASSERT_TRUE(whole && pieces);
    ASSERT_EQ(whole->start(kRate, 1000), kResultOk);
    ASSERT_EQ(pieces->start(kRate, 1000), kResultOk);

    std::vector<std::pair<int32, ParamValue>> expected;
    Stereo out(kLong);
    for (int32 done = 0; done < kLong; done += 1000) {
        float* inputs[2] = {input.l.data() + done, input.r.data() + done};
        float* outputs[2] = {out.l.data() + done, out.r.data() + done};
        const int32 frames = std::min(1000, kLong - done);
        ASSERT_EQ(pieces->process(inputs, outputs, frames), kResultOk);
        // Published before the block's last frame, 999 frames after the last.
        if (auto sent = pieces->outputChanges().lastValue(31)) expected.emplace_back(done + 999, *sent);
    }
    ASSERT_EQ(expected.size(), 4u) << "every publication moved the reading";
    ASSERT_EQ(whole->process(input.ptrs(), out.ptrs(), kLong), kResultOk);
    EXPECT_EQ(whole->outputChanges().points(31), expected);

    // Deactivated, the reading is 0, and the next block sends it at its first
    // frame, before a new publication.
    whole->stop();
    ASSERT_EQ(whole->start(kRate, 1000), kResultOk);
    ASSERT_EQ(whole->process(input.ptrs(), out.ptrs(), 10), kResultOk);
    EXPECT_EQ(whole->outputChanges().points(31), (std::vector<std::pair<int32, ParamValue>>{{0, 0.0}}));
}

}  // namespace
