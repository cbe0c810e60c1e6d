// The test host's module loader against the fixture bundles: load, the
// class list, creating an instance, every reference given back, the exit
// function and unloading, and the ways loading fails.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <ostream>
#include <string>
#include <system_error>

#include "tests/vst3host/Vst3Host.h"
#include "vst3/vst3.h"

namespace {

using namespace vst3;
using vst3host::Module;
using vst3host::Ptr;

std::string fixtureBundle(const std::string& name) { return std::string(XAVO_VST3_FIXTURES) + "/" + name; }

// The fixture's own bookkeeping, exported for these tests.
int32 fixtureCount(const Module& module, const char* name) {
    auto count = reinterpret_cast<int32 (*)()>(module.symbol(name));
    return count != nullptr ? count() : -1;
}

std::unique_ptr<Module> loadFixture(const std::string& bundle = fixtureBundle("Fixture.vst3")) {
    std::string error;
    auto module = Module::load(bundle, error);
    EXPECT_NE(module, nullptr) << error;
    return module;
}

// The fixture's class, from the words its source gives.
const Uid kGainClass = makeUid(0x46495854, 0x55524547, 0x41494E00, 0x00000001);

TEST(Vst3Module, FindsThisPlatformsBinaryInTheBundleAndListsTheClass) {
    auto module = loadFixture();
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(module->binaryPath(),
              fixtureBundle("Fixture.vst3") + "/Contents/" + kBundleArchitecture + "/Fixture" + kBinaryExtension);
    EXPECT_EQ(module->factoryInfo().vendor, "Norq");
    EXPECT_EQ(module->factoryInfo().flags, PFactoryInfo::kUnicode);
    ASSERT_EQ(module->classes().size(), 1u);
    const vst3host::ClassInfo& info = module->classes()[0];
    EXPECT_EQ(info.cid, kGainClass);
    EXPECT_EQ(info.cardinality, PClassInfo::kManyInstances);
    EXPECT_EQ(info.category, "Audio Module Class");
    EXPECT_EQ(info.name, "Fixture Gain");
    EXPECT_TRUE(info.hasInfo2);
    EXPECT_EQ(info.subCategories, "Fx");
    EXPECT_EQ(info.vendor, "Norq");
    EXPECT_EQ(info.version, "1.0.0");
    EXPECT_EQ(fixtureCount(*module, "FixtureEntries"), 1) << "the module entry function ran once";
}

TEST(Vst3Module, CreatesTheComponentByClassIdWithTheInterfacesItHas) {
    auto module = loadFixture();
    ASSERT_NE(module, nullptr);
    tresult result = kInternalError;
    Ptr<IComponent> component = module->create<IComponent>(kGainClass, &result);
    ASSERT_TRUE(component);
    EXPECT_EQ(result, kResultOk);
    EXPECT_TRUE(vst3host::queryInterface<IAudioProcessor>(component.get()));
    EXPECT_FALSE(vst3host::queryInterface<IEditController>(component.get()));

    Ptr<IComponent> none = module->create<IComponent>(makeUid(1, 2, 3, 4), &result);
    EXPECT_FALSE(none);
    EXPECT_EQ(result, kNoInterface);
    EXPECT_FALSE(module->create<IEditController>(kGainClass, &result));
    EXPECT_EQ(result, kNoInterface);

    auto host = Ptr<vst3host::HostApplication>::adopt(new vst3host::HostApplication);
    ASSERT_EQ(component->initialize(host.get()), kResultOk);
    EXPECT_EQ(host->references(), 2u) << "the component keeps the host context";
    EXPECT_EQ(component->getBusCount(kAudio, kOutput), 1);
    BusInfo bus{};
    ASSERT_EQ(component->getBusInfo(kAudio, kOutput, 0, bus), kResultOk);
    EXPECT_EQ(bus.channelCount, 2);
    EXPECT_TRUE(stringEquals(bus.name, "Stereo Out"));
    EXPECT_EQ(component->terminate(), kResultOk);
    EXPECT_EQ(host->references(), 1u);
}

TEST(Vst3Module, EveryReferenceComesBackAndTheModuleThenExitsCleanly) {
    int hostObjects = vst3host::liveHostObjects();
    auto module = loadFixture();
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(fixtureCount(*module, "FixtureLiveObjects"), 1) << "the factory the host holds";
    {
        Ptr<IComponent> component = module->create<IComponent>(kGainClass);
        Ptr<IAudioProcessor> processor = vst3host::queryInterface<IAudioProcessor>(component.get());
        Ptr<IComponent> copy = component;
        ASSERT_TRUE(processor);
        EXPECT_EQ(fixtureCount(*module, "FixtureLiveObjects"), 2);
        auto host = Ptr<vst3host::HostApplication>::adopt(new vst3host::HostApplication);
        component->initialize(host.get());
        component->terminate();
    }
    EXPECT_EQ(fixtureCount(*module, "FixtureLiveObjects"), 1);
    EXPECT_TRUE(module->close());
    EXPECT_EQ(fixtureCount(*module, "FixtureLiveObjects"), 0) << "the factory went with close()";
    EXPECT_EQ(fixtureCount(*module, "FixtureEntries"), 0) << "the exit function ran";
    EXPECT_EQ(vst3host::liveHostObjects(), hostObjects);
}

TEST(Vst3Module, AnObjectStillAliveAtCloseIsReportedByTheExitFunction) {
    auto module = loadFixture();
    ASSERT_NE(module, nullptr);
    Ptr<IComponent> component = module->create<IComponent>(kGainClass);
    EXPECT_FALSE(module->close());
    component.reset();  // the binary stays mapped until the Module goes
    EXPECT_EQ(fixtureCount(*module, "FixtureLiveObjects"), 0);
}

TEST(Vst3Module, LoadsAgainAfterUnloading) {
    for (int round = 0; round < 2; ++round) {
        auto module = loadFixture();
        ASSERT_NE(module, nullptr);
        EXPECT_EQ(fixtureCount(*module, "FixtureEntries"), 1);
        EXPECT_EQ(module->classes().size(), 1u);
    }
}

TEST(Vst3Module, ProcessesABlockWithTheHostsParameterChanges) {
    auto module = loadFixture();
    ASSERT_NE(module, nullptr);
    Ptr<IComponent> component = module->create<IComponent>(kGainClass);
    Ptr<IAudioProcessor> processor = vst3host::queryInterface<IAudioProcessor>(component.get());
    ASSERT_TRUE(processor);
    SpeakerArrangement stereo = kStereo;
    ASSERT_EQ(processor->setBusArrangements(&stereo, 1, &stereo, 1), kResultOk);
    ProcessSetup setup{kRealtime, kSample32, 4, 48000.0};
    ASSERT_EQ(processor->setupProcessing(setup), kResultOk);
    ASSERT_EQ(component->setActive(1), kResultOk);

    float left[4] = {1, 2, 3, 4}, right[4] = {-1, -2, -3, -4};
    float outLeft[4] = {}, outRight[4] = {};
    float* inputs[2] = {left, right};
    float* outputs[2] = {outLeft, outRight};
    AudioBusBuffers in{};
    in.numChannels = 2;
    in.channelBuffers32 = inputs;
    AudioBusBuffers out{};
    out.numChannels = 2;
    out.channelBuffers32 = outputs;
    auto inputChanges = Ptr<vst3host::ParameterChanges>::adopt(new vst3host::ParameterChanges);
    auto outputChanges = Ptr<vst3host::ParameterChanges>::adopt(new vst3host::ParameterChanges);
    inputChanges->add(0, 0, 0.5);
    inputChanges->add(0, 2, 0.25);  // the last value of the block wins: gain 0.5
    ProcessData data{};
    data.processMode = kRealtime;
    data.symbolicSampleSize = kSample32;
    data.numSamples = 4;
    data.numInputs = 1;
    data.numOutputs = 1;
    data.inputs = &in;
    data.outputs = &out;
    data.inputParameterChanges = inputChanges.get();
    data.outputParameterChanges = outputChanges.get();
    ASSERT_EQ(processor->process(data), kResultOk);
    EXPECT_EQ(outLeft[3], 2.0f);
    EXPECT_EQ(outRight[0], -0.5f);
    EXPECT_EQ(outputChanges->lastValue(0), 0.25);
}

struct LoadFailure {
    const char* bundle;   // under the fixtures folder; "" for the folder itself
    const char* message;  // part of the one-line error
};

void PrintTo(const LoadFailure& failure, std::ostream* out) { *out << failure.bundle << ": " << failure.message; }

class Vst3ModuleLoadFailure : public testing::TestWithParam<LoadFailure> {};

TEST_P(Vst3ModuleLoadFailure, ReturnsNullWithOneLineNamingThePath) {
    std::string path = fixtureBundle(GetParam().bundle);
    std::string error;
    EXPECT_EQ(Module::load(path, error), nullptr);
    EXPECT_NE(error.find(path), std::string::npos) << error;
    EXPECT_NE(error.find(GetParam().message), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
}

std::string failureName(const testing::TestParamInfo<LoadFailure>& tested) {
    std::string name;
    for (const char* c = tested.param.bundle; *c != '\0'; ++c)
        if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
    return name;
}

INSTANTIATE_TEST_SUITE_P(Bundles, Vst3ModuleLoadFailure,
                         testing::Values(LoadFailure{"Fixture.vst3/Contents", "is not a VST 3 bundle"},
                                         LoadFailure{"Missing.vst3", "cannot open"}),
                         failureName);

TEST(Vst3Module, TheModuleEntryFunctionIsRequiredOnlyWhereThePlatformRequiresIt) {
    std::string error;
    auto module = Module::load(fixtureBundle("NoEntry.vst3"), error);
    if (kModuleEntryRequired) {
        EXPECT_EQ(module, nullptr);
        EXPECT_NE(error.find(std::string("has no ") + kModuleEntryName), std::string::npos) << error;
    } else {
        ASSERT_NE(module, nullptr) << error;
        EXPECT_EQ(module->classes().size(), 1u);
        EXPECT_TRUE(module->close());
    }
}

// A bundle whose folder and binary names are not ASCII, as a user's plug-in
// folder may be: the path goes to the loader as UTF-8.
TEST(Vst3Module, LoadsABundleFromAPathThatIsNotAscii) {
    namespace fs = std::filesystem;
    const std::string folder =
        "vst3host \xc3\x9cnic\xc3\xb6"
        "de \xe2\x9c\x93";
    const std::string name = "F\xc3\xafxt\xc3\xbcr\xc3\xab";
    fs::path root = fs::temp_directory_path() / fs::u8path(folder);
    std::error_code ignored;
    fs::remove_all(root, ignored);
    fs::path bundle = root / fs::u8path(name + ".vst3");
    fs::path binaryFolder = bundle / "Contents" / kBundleArchitecture;
    fs::create_directories(binaryFolder);
    fs::copy_file(fs::u8path(Module::binaryPathOf(fixtureBundle("Fixture.vst3"))),
                  binaryFolder / fs::u8path(name + kBinaryExtension));

    std::string error;
    {
        auto module = Module::load(bundle.u8string(), error);
        ASSERT_NE(module, nullptr) << error;
        ASSERT_EQ(module->classes().size(), 1u);
        EXPECT_EQ(module->classes()[0].name, "Fixture Gain");
        EXPECT_TRUE(module->close());
    }
    fs::remove_all(root, ignored);
}

}  // namespace
