// The audio thread never allocates, locks or makes a system call: counted
// during processReplacing of the built module, over blocks that publish
// Loudness (each publication recomputes the coefficients and tells the
// editor), with and without host automation and the editor open meanwhile.
#include <dlfcn.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cstddef>
#include <mutex>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "AudioThreadProbe.h"
#include "HostSession.h"
#include "SystemCallTrap.h"
#include "tests/support/EffectHost.h"
#include "tests/support/Random.h"

namespace {

using testsupport::Random;
using testsupport::Stereo;

// Block sizes in turn; together they cross many publication points.
constexpr VstInt32 kBlockSizes[] = {1, 64, 999, 1000, 1001, 4096, 8192, 17};
constexpr VstInt32 kLargestBlock = 8192;
constexpr int kRounds = 12;

struct Scenario {
    const char* name;
    bool automation;  // a host thread sets parameters meanwhile
    bool editorOpen;  // the editor's window is open (offscreen) meanwhile
};

void PrintTo(const Scenario& scenario, std::ostream* os) { *os << scenario.name; }

class AudioThread : public ::testing::TestWithParam<Scenario> {};

TEST_P(AudioThread, ProcessReplacingNeitherAllocatesNorLocks) {
    auto p = reliability::loadModule();
    ASSERT_TRUE(p);
    p->setSampleRate(48000.0f);
    p->open();
    const bool editor = GetParam().editorOpen;
    if (editor) {
        ASSERT_TRUE(p->editorOpen(nullptr));
    }
    p->resume();

    Stereo in(kLargestBlock), out(kLargestBlock);
    Random random(5);
    in.fill(random, 0.5f);
    probe::Counts counts;
    std::atomic<bool> stop{false};
    std::thread automation;
    if (GetParam().automation) {
        automation = std::thread([&] {
            // Every index but Loudness, which the check below reads.
            for (int k = 0; !stop.load(); ++k)
                if (k % 44 != 31) p->setParameter(k % 44, static_cast<float>(k % 101) / 100.0f);
        });
    }
    std::thread audio([&] {
        float** ins = in.ptrs();
        float** outs = out.ptrs();
        probe::startWatching();
        for (int round = 0; round < kRounds; ++round)
            for (VstInt32 frames : kBlockSizes) p->processReplacing(ins, outs, frames);
        counts = probe::stopWatching();
    });
    audio.join();
    stop.store(true);
    if (automation.joinable()) automation.join();
    if (editor) {
        p->editorIdle();
        p->editorClose();
    }

    EXPECT_EQ(counts.allocations, 0);
    EXPECT_EQ(counts.locks, 0);
    EXPECT_NE(p->getParameter(31), 0.0f) << "no Loudness was published";
    EXPECT_TRUE(out.allFinite());
}

// The probe itself works: the same thread's allocations and locks are seen.
TEST(AudioThreadProbe, SeesAllocationsAndLocks) {
    probe::startWatching();
    auto* block = new std::vector<int>(100);
    std::mutex m;
    m.lock();
    m.unlock();
    const probe::Counts counts = probe::stopWatching();
    delete block;
    EXPECT_GE(counts.allocations, 1);
    EXPECT_GE(counts.locks, 1);
}

// ... and the module's too: building an effect allocates inside the module.
TEST(AudioThreadProbe, SeesAllocationsInsideTheModule) {
    auto loaded = reliability::loadModule();  // keeps the module loaded
    ASSERT_TRUE(loaded);
    void* module = dlopen(testsupport::modulePath().c_str(), RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(module, nullptr);
    using Entry = AEffect* (*)(audioMasterCallback);
    auto entry = reinterpret_cast<Entry>(dlsym(module, "VSTPluginMain"));
    ASSERT_NE(entry, nullptr);
    probe::startWatching();
    AEffect* effect = entry(testsupport::quietHost);
    const probe::Counts counts = probe::stopWatching();
    ASSERT_NE(effect, nullptr);
    effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
    dlclose(module);
    EXPECT_GE(counts.allocations, 1);
}

INSTANTIATE_TEST_SUITE_P(Hosts, AudioThread,
                         ::testing::Values(Scenario{"Alone", false, false}, Scenario{"WithAutomation", true, false},
                                           Scenario{"WithEditorOpen", false, true},
                                           Scenario{"WithAutomationAndEditorOpen", true, true}),
                         [](const ::testing::TestParamInfo<Scenario>& tested) {
                             return std::string(tested.param.name);
                         });

// --- system calls ----------------------------------------------------------
// In a child process the processing thread runs under the trap of
// SystemCallTrap.h, which ends the child with status 3 at the first call.
#if XAVO_SYSTEM_CALL_TRAP

void processUnderTrap(bool withEditor) {
    auto p = reliability::loadModule();
    if (!p) syscall(SYS_exit_group, 4);
    p->setSampleRate(44100.0f);
    p->open();
    if (withEditor && !p->editorOpen(nullptr)) syscall(SYS_exit_group, 5);
    p->resume();
    Stereo in(kLargestBlock), out(kLargestBlock);
    Random random(9);
    in.fill(random, 0.5f);
    float** ins = in.ptrs();
    float** outs = out.ptrs();
    if (!probe::trapSystemCalls()) syscall(SYS_exit_group, 7);
    for (int round = 0; round < kRounds; ++round)
        for (VstInt32 frames : kBlockSizes) p->processReplacing(ins, outs, frames);
    syscall(SYS_exit_group, p->getParameter(31) != 0.0f && out.allFinite() ? 0 : 8);
}

TEST(AudioThreadSystemCalls, ProcessReplacingMakesNone) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(processUnderTrap(false), ::testing::ExitedWithCode(0), "");
}

TEST(AudioThreadSystemCalls, ProcessReplacingMakesNoneWithTheEditorOpen) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(processUnderTrap(true), ::testing::ExitedWithCode(0), "");
}
#endif

}  // namespace
