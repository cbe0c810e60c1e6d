#include "lv2/PortTable.h"

#include <array>
#include <cmath>
#include <cstdio>

#include "shell/EqualizerEffect.h"
#include "shell/ParameterValues.h"

namespace lv2 {

namespace {

constexpr uint32_t kAudioPorts = kAudioInputs + kAudioOutputs;
constexpr uint32_t kControlPorts = kPortCount - kAudioPorts;

// The audio ports' symbols and names, inputs then outputs, left then right.
struct AudioTexts {
    const char* symbol;
    const char* name;
};
constexpr AudioTexts kAudioTexts[kAudioPorts] = {
    {"in_left", "Left In"}, {"in_right", "Right In"}, {"out_left", "Left Out"}, {"out_right", "Right Out"}};

// The parameter behind each control port, in port order: those a host sets
// in the order of their IDs, then those the plug-in writes.
constexpr std::array<VstInt32, kControlPorts> controlOrder() {
    std::array<VstInt32, kControlPorts> order{};
    uint32_t n = 0;
    for (bool written : {false, true})
        for (VstInt32 id = 0; id < shell::kParamIdCount; ++id) {
            const shell::ParamRow row = shell::paramRow(id);
            if (row.is(shell::kShown) && row.has(shell::kReadOnly) == written) order[n++] = id;
        }
    return order;
}
constexpr std::array<VstInt32, kControlPorts> kControlOrder = controlOrder();

// Sessions name the ports by these indices: the order above must keep them.
static_assert(kPortCount == 47, "47 ports");
static_assert(kControlOrder[kFirstBandPort - kAudioPorts] == shell::gainIndex(1), "band 1's gain at port 4");
static_assert(kControlOrder[kOutputPort - kAudioPorts] == shell::kParamOutgain, "Output at port 34");
static_assert(kControlOrder[kFirstSwitchPort - kAudioPorts] == shell::switchIndex(1), "on1 at port 35");
static_assert(kControlOrder[kEnabledPort - kAudioPorts] == shell::kParamBypass, "the enable switch at port 45");
static_assert(kControlOrder[kLoudnessPort - kAudioPorts] == shell::kParamLoudness, "Loudness at port 46");

VstInt32 parameterOfPort(uint32_t index) {
    if (index < kAudioPorts || index >= kPortCount) return -1;
    return kControlOrder[index - kAudioPorts];
}

shell::ParamRow rowOfPort(uint32_t index) { return shell::paramRow(parameterOfPort(index)); }

// The port's symbol or name into `text`.
void portText(uint32_t index, char* text, size_t size, bool symbol) {
    if (!isPort(index)) {
        std::snprintf(text, size, "%s", "");
        return;
    }
    if (index < kAudioPorts) {
        std::snprintf(text, size, "%s", symbol ? kAudioTexts[index].symbol : kAudioTexts[index].name);
        return;
    }
    const shell::ParamRow row = rowOfPort(index);
    const char* name = row.lv2Name ? row.lv2Name : row.title;
    shell::writeRowText(symbol ? row.lv2Symbol : name, row.band, text, size);
}

}  // namespace

PortRow portRow(uint32_t index) {
    if (index < kAudioInputs) return {PortType::audioInput, -1};
    if (index < kAudioPorts) return {PortType::audioOutput, -1};
    const VstInt32 parameter = parameterOfPort(index);
    if (parameter < 0) return {PortType::audioInput, -1};
    const bool written = shell::paramRow(parameter).has(shell::kReadOnly);
    return {written ? PortType::controlOutput : PortType::controlInput, parameter};
}

bool portOfParameter(VstInt32 parameter, uint32_t& port) {
    if (parameter < 0) return false;
    for (uint32_t index = kAudioPorts; index < kPortCount; ++index) {
        if (parameterOfPort(index) == parameter) {
            port = index;
            return true;
        }
    }
    return false;
}

void portSymbol(uint32_t index, char* text, size_t size) { portText(index, text, size, true); }
void portName(uint32_t index, char* text, size_t size) { portText(index, text, size, false); }

shell::Unit portUnit(uint32_t index) { return rowOfPort(index).unit; }

bool isLogarithmic(uint32_t index) { return rowOfPort(index).has(shell::kLogarithmic); }

bool isToggled(uint32_t index) { return rowOfPort(index).has(shell::kToggled); }

bool isEnableSwitch(uint32_t index) { return rowOfPort(index).has(shell::kBypass); }

float plainOfValue(uint32_t index, float value) {
    const VstInt32 parameter = parameterOfPort(index);
    if (parameter < 0) return value;
    if (isToggled(index)) return value > 0.0f ? 1.0f : 0.0f;
    return static_cast<float>(shell::plainOfValue(parameter, value));
}

float valueOfPlain(uint32_t index, float plain, float defaultValue) {
    const VstInt32 parameter = parameterOfPort(index);
    if (std::isnan(plain)) return 0.0f;
    if (parameter < 0) return plain;
    if (isToggled(index)) return plain > 0.0f ? 1.0f : 0.0f;
    // The floats that share the default's plain value give way to the
    // default itself, so that a host's default is the effect's to the bit.
    if (plain == plainOfValue(index, defaultValue)) return defaultValue;
    if (shell::takesValueAtOrAbove(parameter)) return shell::firstValueAtOrAbove(parameter, plain);
    return shell::nearestValueOfPlain(parameter, plain);
}

float freshValue(uint32_t index, shell::EqualizerEffect& freshEffect) {
    const VstInt32 parameter = parameterOfPort(index);
    if (parameter < 0) return 0.0f;
    if (isEnableSwitch(index)) return freshEffect.getBypass() ? 0.0f : 1.0f;
    const float value = freshEffect.getParameter(parameter);
    if (shell::paramRow(parameter).has(shell::kReadOnly)) return static_cast<float>(shell::clampUnit(value));
    return value;
}

float plainMinimum(uint32_t index) { return plainOfValue(index, 0.0f); }
float plainMaximum(uint32_t index) { return plainOfValue(index, 1.0f); }

}  // namespace lv2
