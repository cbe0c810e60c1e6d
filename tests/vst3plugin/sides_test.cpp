// The processor and the controller keep their values apart, as the format
// has it: only the changes that come with the blocks (and the component's
// state) change the sound; what the host tells the controller is what the
// controller shows, however late, and from whatever thread, it comes.
#include <atomic>
#include <functional>
#include <string>
#include <thread>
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
using vst3host::MemoryStream;
using vst3host::ParameterChanges;
using vst3host::Ptr;

constexpr double kRate = 44100.0;
constexpr int32 kBlock = 512;
constexpr int kBlocks = 40;
constexpr ParamID kOutput = 32;

struct Telling {
    const char* name;
    // Tells the controller the older setting (Output at 0 dB): `fresh` is a
    // fresh instance's state record.
    std::function<void(IEditController&, const std::vector<char>& fresh)> tell;
    bool fromAnotherThread;  // again and again, while the blocks are processed
};

TEST(Vst3Sides, ValuesTheControllerIsToldNeverChangeTheSound) {
    const Telling tellings[] = {
        {"setParamNormalized",
         [](IEditController& c, const std::vector<char>&) { EXPECT_EQ(c.setParamNormalized(kOutput, 0.5), kResultOk); },
         false},
        {"setComponentState",
         [](IEditController& c, const std::vector<char>& fresh) {
             auto stream = Ptr<MemoryStream>::adopt(new MemoryStream(fresh));
             EXPECT_EQ(c.setComponentState(stream.get()), kResultOk);
         },
         false},
        {"setParamNormalized from another thread",
         [](IEditController& c, const std::vector<char>&) { c.setParamNormalized(kOutput, 0.5); }, true},
        {"setComponentState from another thread",
         [](IEditController& c, const std::vector<char>& fresh) {
             auto stream = Ptr<MemoryStream>::adopt(new MemoryStream(fresh));
             c.setComponentState(stream.get());
         },
         true},
    };
    for (const Telling& t : tellings) {
        SCOPED_TRACE(t.name);
        std::string error;
        auto vst2 = testsupport::startModule(vst2ModulePath(), kRate, kBlock, error);
        ASSERT_NE(vst2, nullptr) << error;
        vst2->setParameter(static_cast<VstInt32>(kOutput), 0.25f);  // -20 dB

        Equalizer eq = loadEqualizer();
        ASSERT_TRUE(eq);
        const std::vector<char> fresh = eq->saveState();
        ASSERT_EQ(eq->start(kRate, kBlock), kResultOk);
        auto changes = Ptr<ParameterChanges>::adopt(new ParameterChanges);
        changes->add(kOutput, 0, 0.25);  // the host automates Output to -20 dB

        std::atomic<bool> started{false}, done{false};
        std::atomic<int> told{0};
        std::thread teller;
        if (t.fromAnotherThread) {
            teller = std::thread([&] {
                while (!started.load()) std::this_thread::yield();
                while (!done.load()) {
                    t.tell(*eq->controller(), fresh);
                    ++told;
                    std::this_thread::yield();
                }
            });
        }
        testsupport::Random random(5);
        Stereo in(kBlock), out2(kBlock), out3(kBlock);
        for (int block = 0; block < kBlocks; ++block) {
            in.fill(random, 0.5f);
            vst2->processReplacing(in.ptrs(), out2.ptrs(), kBlock);
            ASSERT_EQ(eq->process(in.ptrs(), out3.ptrs(), kBlock, block == 0 ? changes.get() : nullptr), kResultOk);
            // The controller is told the older 0 dB after the block: at once,
            // or from then on by the other thread (heard at least once
            // before the next block).
            if (block == 0 && !t.fromAnotherThread) t.tell(*eq->controller(), fresh);
            if (block == 0 && t.fromAnotherThread) {
                started = true;
                while (told.load() == 0) std::this_thread::yield();
            }
            ASSERT_TRUE(out2 == out3) << "block " << block << " is not at -20 dB";
        }
        done = true;
        if (teller.joinable()) teller.join();
        EXPECT_EQ(eq->controller()->getParamNormalized(kOutput), 0.5) << "the controller shows what it was told";
        EXPECT_EQ(processorValue(*eq.instance, kOutput), 0.25) << "the component's state is what plays";
    }
}

// A value the controller's editor performs reaches the processor only when
// the host sends it with a block: until then the processor plays its own.
TEST(Vst3Sides, TheProcessorHearsTheControllersValuesOnlyFromTheHost) {
    Equalizer eq = loadEqualizer();
    ASSERT_TRUE(eq);
    ASSERT_EQ(eq->start(kRate, kBlock), kResultOk);
    ASSERT_EQ(eq->controller()->setParamNormalized(9, 0.9), kResultOk);  // band 4 up 16 dB, shown
    Stereo silence(kBlock);
    ASSERT_EQ(eq->process(silence.ptrs(), silence.ptrs(), kBlock), kResultOk);
    EXPECT_EQ(processorValue(*eq.instance, 9), 0.5);
    auto changes = Ptr<ParameterChanges>::adopt(new ParameterChanges);
    changes->add(9, 0, 0.9);
    ASSERT_EQ(eq->flush(changes.get()), kResultOk);
    EXPECT_EQ(processorValue(*eq.instance, 9), 0.9f);
}

}  // namespace
