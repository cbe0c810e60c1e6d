// The 44 parameters, declared once. Names, storage, what the program holds and
// what has a display text are all read from these rows.
#pragma once

#include "dsp/ParameterMapping.h"
#include "vst2/aeffect.h"

namespace shell {

constexpr VstInt32 kNumParams = 44;
constexpr VstInt32 kNumPrograms = 1;

constexpr VstInt32 kParamReserved = 30;
constexpr VstInt32 kParamLoudness = 31;
constexpr VstInt32 kParamOutgain = 32;
constexpr VstInt32 kParamFirstSwitch = 33;  // 33..42: switch of band index - 32
constexpr VstInt32 kParamLastSwitch = kParamFirstSwitch + dsp::kNumBands - 1;

constexpr VstInt32 gainIndex(int band) { return 3 * (band - 1); }
constexpr VstInt32 widthIndex(int band) { return 3 * (band - 1) + 1; }
constexpr VstInt32 freqIndex(int band) { return 3 * (band - 1) + 2; }
constexpr VstInt32 switchIndex(int band) { return kParamFirstSwitch + band - 1; }

enum class ParamKind { gain, width, freq, reserved, loudness, outgain, bandSwitch, none };

struct ParamInfo {
    ParamKind kind;
    int band;            // 1..10 for band parameters and switches, else 0
    const char* name;    // printf format with the band number, or nullptr: no name
    bool inProgram;      // the program stores it
    bool hasDisplay;     // a display text is written
};

// Every index a host can send, negative or 44 and above included, has a row
// (kind none for those without storage).
constexpr ParamInfo paramInfo(VstInt32 index) {
    if (index >= 0 && index < 3 * dsp::kNumBands) {
        const int band = index / 3 + 1;
        switch (index % 3) {
            case 0: return {ParamKind::gain, band, "Gain%d", true, true};
            case 1: return {ParamKind::width, band, "Width%d", true, true};
            default: return {ParamKind::freq, band, "Freq%d", true, true};
        }
    }
    if (index == kParamReserved) return {ParamKind::reserved, 0, nullptr, false, false};
    if (index == kParamLoudness) return {ParamKind::loudness, 0, "Loudness", false, false};
    if (index == kParamOutgain) return {ParamKind::outgain, 0, "Outgain", true, true};
    if (index >= kParamFirstSwitch && index <= kParamLastSwitch)
        return {ParamKind::bandSwitch, index - kParamFirstSwitch + 1, nullptr, false, false};
    return {ParamKind::none, 0, nullptr, false, false};
}

// Does a change of this index enter the band design or the curve?
constexpr bool shapesResponse(VstInt32 index) {
    const ParamKind k = paramInfo(index).kind;
    return k == ParamKind::gain || k == ParamKind::width || k == ParamKind::freq || k == ParamKind::outgain;
}

}  // namespace shell
