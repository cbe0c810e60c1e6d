// The host library against the real module and against fixtures that break
// the loading rules one at a time.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

#include "host/HostLibrary.h"
#include "tests/host/FixturePaths.h"
#include "tests/support/ModulePath.h"

namespace {

using hosttest::fixturePath;
using testsupport::modulePath;

struct LoadFailure {
    const char* file;
    const char* message;  // the part of the one-line error after the path
};

void PrintTo(const LoadFailure& failure, std::ostream* os) { *os << failure.file << ": " << failure.message; }

class PluginLoadFailure : public testing::TestWithParam<LoadFailure> {};

TEST_P(PluginLoadFailure, ReturnsNullWithOneLineErrorNamingTheFile) {
    std::string path = fixturePath(GetParam().file);
    std::string error;
    EXPECT_EQ(host::Plugin::load(path, error), nullptr);
    EXPECT_NE(error.find(path), std::string::npos) << error;
    EXPECT_NE(error.find(GetParam().message), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
}

std::string failureName(const testing::TestParamInfo<LoadFailure>& tested) {
    std::string name;
    for (const char* c = tested.param.file; *c != '\0' && *c != '.'; ++c)
        if (*c != '-') name += *c;
    return name;
}

INSTANTIATE_TEST_SUITE_P(Fixtures, PluginLoadFailure,
                         testing::Values(LoadFailure{"missing.so", "cannot open"},
                                         LoadFailure{"not-a-library.so", "is not a shared library"},
                                         LoadFailure{"no-entry.so", "has no VST 2 entry point"},
                                         LoadFailure{"null-entry.so", "returned no effect"},
                                         LoadFailure{"bad-magic.so", "wrong magic 0x4e6f7065"}),
                         failureName);

TEST(PluginLoad, HostVersionZeroMakesTheEffectRefuse) {
    std::string error;
    host::LoadOptions options;
    options.hostVersion = 0;
    EXPECT_EQ(host::Plugin::load(modulePath(), error, options), nullptr);
    EXPECT_NE(error.find("returned no effect"), std::string::npos) << error;
}

TEST(PluginLoad, FindsVstPluginMainAndRecordsTheEntryCallsOnTheLoaderThread) {
    std::string error;
    auto plugin = host::Plugin::load(modulePath(), error);
    ASSERT_NE(plugin, nullptr) << error;
    EXPECT_STREQ(plugin->entryName(), "VSTPluginMain");
    std::vector<host::HostCall> calls = plugin->calls().calls();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls[0].opcode, audioMasterVersion);
    EXPECT_EQ(calls[0].thread, plugin->loaderThread());
}

TEST(PluginLoad, FallsBackToMainAndKeepsOneRecordPerInstance) {
    std::string error;
    auto first = host::Plugin::load(fixturePath("legacy-entry.so"), error);
    auto second = host::Plugin::load(fixturePath("legacy-entry.so"), error);
    ASSERT_NE(first, nullptr) << error;
    ASSERT_NE(second, nullptr) << error;
    EXPECT_STREQ(first->entryName(), "main");

    // The fixture reports each dispatcher call as audioMasterIdle with the opcode in index.
    first->calls().clear();
    second->calls().clear();
    first->open();
    first->setSampleRate(48000.0f);
    second->open();
    EXPECT_EQ(first->calls().count(audioMasterIdle), 2u);
    EXPECT_EQ(second->calls().count(audioMasterIdle), 1u);
    EXPECT_EQ(first->calls().calls()[1].index, effSetSampleRate);
    EXPECT_TRUE(first->calls().waitFor(audioMasterIdle, 2, std::chrono::milliseconds(0)));
    EXPECT_FALSE(second->calls().waitFor(audioMasterIdle, 2, std::chrono::milliseconds(1)));
}

TEST(PluginLoad, CallbackAnswersVersionAndCurrentIdEvenInsideTheEntry) {
    std::string error;
    host::LoadOptions options;
    options.hostVersion = 2399;
    auto plugin = host::Plugin::load(fixturePath("legacy-entry.so"), error, options);
    ASSERT_NE(plugin, nullptr) << error;
    // The fixture hands back the host's answers through these two opcodes.
    EXPECT_EQ(plugin->vendorVersion(), vstFourCC('T', 'e', 's', 't'));
    EXPECT_EQ(plugin->vstVersion(), 2399);
}

TEST(PluginCalls, RecordsTheCallingThreadAndWakesWaiters) {
    std::string error;
    auto plugin = host::Plugin::load(fixturePath("legacy-entry.so"), error);
    ASSERT_NE(plugin, nullptr) << error;
    plugin->calls().clear();
    std::thread::id caller;
    std::thread worker([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        caller = std::this_thread::get_id();
        plugin->dispatch(effGetVu);  // the fixture answers with audioMasterIdle
    });
    EXPECT_TRUE(plugin->calls().waitFor(audioMasterIdle, 1, std::chrono::seconds(5)));
    worker.join();
    std::vector<host::HostCall> calls = plugin->calls().calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].thread, caller);
    EXPECT_NE(calls[0].thread, plugin->loaderThread());
}

TEST(PluginCalls, RecordKeepsItsCapacityAndCountsTheRest) {
    host::CallRecord record;
    const host::HostCall call{audioMasterAutomate, 3, 0, 0, 0.25f, std::this_thread::get_id()};
    for (size_t i = 0; i < host::CallRecord::kCapacity + 5; ++i) record.record(call);
    EXPECT_EQ(record.size(), host::CallRecord::kCapacity);
    EXPECT_EQ(record.dropped(), 5u);
    EXPECT_EQ(record.count(audioMasterAutomate), host::CallRecord::kCapacity);
    EXPECT_EQ(record.callsFrom(host::CallRecord::kCapacity - 2).size(), 2u);
    record.clear();
    EXPECT_EQ(record.size(), 0u);
    EXPECT_EQ(record.dropped(), 0u);
}

TEST(PluginText, ReportsWhatTheEffectWroteAndHowFar) {
    std::string error;
    auto plugin = host::Plugin::load(modulePath(), error);
    ASSERT_NE(plugin, nullptr) << error;
    host::TextReply name = plugin->parameterName(0);
    EXPECT_TRUE(name.written);
    EXPECT_TRUE(name.terminated);
    EXPECT_EQ(name.text, "Gain1");
    EXPECT_EQ(name.extent, 6u);

    host::TextReply none = plugin->parameterName(30);
    EXPECT_FALSE(none.written);
    EXPECT_EQ(none.text, "");
    EXPECT_EQ(plugin->findParameter("Outgain"), 32);
    EXPECT_EQ(plugin->findParameter("NoSuchName"), -1);
}

TEST(PluginProcess, StereoBlocksGoThroughEitherEntry) {
    std::string error;
    auto plugin = host::Plugin::load(fixturePath("legacy-entry.so"), error);
    ASSERT_NE(plugin, nullptr) << error;
    plugin->setParameter(0, 0.5f);
    EXPECT_EQ(plugin->getParameter(0), 0.5f);

    const size_t frames = 1000;  // not a multiple of the block size: the last block is short
    std::vector<float> left(frames), right(frames), outLeft(frames, 1.0f), outRight(frames, 1.0f);
    for (size_t i = 0; i < frames; ++i) {
        left[i] = static_cast<float>(i);
        right[i] = -static_cast<float>(i);
    }
    plugin->processStereo(left.data(), right.data(), outLeft.data(), outRight.data(), frames, 64);
    EXPECT_EQ(outLeft[999], 499.5f);
    EXPECT_EQ(outRight[999], -499.5f);

    plugin->processStereo(left.data(), right.data(), outLeft.data(), outRight.data(), frames, 64,
                          host::ProcessCall::accumulating);
    EXPECT_EQ(outLeft[999], 999.0f);
    EXPECT_EQ(outRight[10], -10.0f);
}

TEST(PluginClose, LeavesOnlyTheRecord) {
    std::string error;
    auto plugin = host::Plugin::load(fixturePath("legacy-entry.so"), error);
    ASSERT_NE(plugin, nullptr) << error;
    EXPECT_EQ(plugin->close(), 1);
    EXPECT_TRUE(plugin->isClosed());
    EXPECT_EQ(plugin->dispatch(effGetVendorVersion), 0);
    EXPECT_EQ(plugin->calls().calls().back().index, effClose);
}

}  // namespace
