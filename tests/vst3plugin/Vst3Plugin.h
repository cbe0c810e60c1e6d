// What the tests of the VST 3 bundle share: the bundle and the VST 2 module
// they compare it with ($XAVO_VST3_BUNDLE and $XAVO_MODULE when set, as the
// Windows runs set them; else this build's), the equaliser's class, and an
// instance made through the test host as a DAW makes it.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/ModulePath.h"
#include "tests/vst3host/Vst3Host.h"
#include "vst3/vst3.h"

namespace vst3plugin {

inline std::string bundlePath() {
    if (const char* env = std::getenv("XAVO_VST3_BUNDLE")) return env;
    return XAVO_DEFAULT_BUNDLE;
}

inline std::string vst2ModulePath() { return testsupport::modulePath(); }

// The equaliser's class, from the four words chosen for it.
inline const vst3::Uid kEqualizerClass = vst3::makeUid(0x88045AC4, 0x3387491F, 0xABDEE8D0, 0x5300A7F6);

// The bundle loaded and one instance of the equaliser; the instance goes
// before the module.
struct Equalizer {
    std::unique_ptr<vst3host::Module> module;
    std::unique_ptr<vst3host::Instance> instance;

    explicit operator bool() const { return instance != nullptr; }
    vst3host::Instance* operator->() const { return instance.get(); }
};

inline std::unique_ptr<vst3host::Module> loadBundle() {
    std::string error;
    auto module = vst3host::Module::load(bundlePath(), error);
    EXPECT_NE(module, nullptr) << error;
    return module;
}

inline Equalizer loadEqualizer() {
    Equalizer equalizer;
    equalizer.module = loadBundle();
    if (!equalizer.module) return equalizer;
    std::string error;
    equalizer.instance = vst3host::Instance::create(*equalizer.module, kEqualizerClass, error);
    EXPECT_NE(equalizer.instance, nullptr) << error;
    return equalizer;
}

// What the processor holds for `id`, read from the component's state, which
// is the processor's (the record's layout is written out in state_test.cpp);
// NaN for an ID the record does not hold.
inline double processorValue(const vst3host::Instance& instance, vst3::ParamID id) {
    int position = -1;
    if (id < 30) position = static_cast<int>(id);
    if (id == 32) position = 30;
    if (id >= 33 && id <= 42) position = static_cast<int>(id) - 2;
    if (id == 44) position = 41;  // Bypass, last in the record's second version
    const std::vector<char> record = instance.saveState();
    if (position < 0 || record.size() < 12u + 4u * static_cast<size_t>(position + 1)) return NAN;
    uint32_t bits = 0;
    for (int i = 3; i >= 0; --i) bits = bits << 8 | static_cast<unsigned char>(record[12 + 4 * position + i]);
    float value = 0.0f;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// A value set as a host sets it: told to the controller, and handed to the
// processor in a call without audio (the processor hears nothing else).
inline void hostSets(Equalizer& eq, vst3::ParamID id, double value) {
    auto changes = vst3host::Ptr<vst3host::ParameterChanges>::adopt(new vst3host::ParameterChanges);
    changes->add(id, 0, value);
    eq->controller()->setParamNormalized(id, value);
    eq->flush(changes.get());
}

// A UTF-16 text of the interface as UTF-8, and back.
inline std::string text(const vst3::String128 string) { return vst3::toUtf8(string, 128); }

}  // namespace vst3plugin
