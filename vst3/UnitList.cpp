#include "vst3/UnitList.h"

#include <cstdio>

#include "dsp/ParameterMapping.h"
#include "shell/EffectIdentity.h"
#include "vst3/strings.h"

namespace vst3 {

int32 unitCount() { return 1 + dsp::kNumBands + 1; }

bool describeUnit(int32 index, UnitInfo& info) {
    if (index < 0 || index >= unitCount()) return false;
    char name[16];
    if (index == 0) {
        info.id = kRootUnitId;
        info.parentUnitId = kNoParentUnitId;
        std::snprintf(name, sizeof name, "%s", shell::kEffectName);
    } else if (index <= dsp::kNumBands) {
        info.id = bandUnit(index);
        info.parentUnitId = kRootUnitId;
        std::snprintf(name, sizeof name, "Band %d", static_cast<int>(index));
    } else {
        info.id = kOutputUnit;
        info.parentUnitId = kRootUnitId;
        std::snprintf(name, sizeof name, "Output");
    }
    copyToString(info.name, name);
    info.programListId = kNoProgramListId;
    return true;
}

tresult VST3_CALL UnitDirectory::getUnitInfo(int32 unitIndex, UnitInfo& info) {
    return describeUnit(unitIndex, info) ? kResultOk : kInvalidArgument;
}

// No program list has any index or ID.
tresult VST3_CALL UnitDirectory::getProgramListInfo(int32 /*listIndex*/, ProgramListInfo& /*info*/) {
    return kInvalidArgument;
}

tresult VST3_CALL UnitDirectory::getProgramName(ProgramListID /*listId*/, int32 /*programIndex*/, String128 /*name*/) {
    return kInvalidArgument;
}

tresult VST3_CALL UnitDirectory::getProgramInfo(ProgramListID /*listId*/, int32 /*programIndex*/,
                                                CString /*attributeId*/, String128 /*attributeValue*/) {
    return kInvalidArgument;
}

tresult VST3_CALL UnitDirectory::hasProgramPitchNames(ProgramListID /*listId*/, int32 /*programIndex*/) {
    return kResultFalse;
}

tresult VST3_CALL UnitDirectory::getProgramPitchName(ProgramListID /*listId*/, int32 /*programIndex*/,
                                                     int16 /*midiPitch*/, String128 /*name*/) {
    return kInvalidArgument;
}

tresult VST3_CALL UnitDirectory::selectUnit(UnitID unitId) {
    if (unitId < kRootUnitId || unitId > kOutputUnit) return kInvalidArgument;
    selected = unitId;
    return kResultOk;
}

// The audio busses belong to the plug-in as a whole, no unit of its own.
tresult VST3_CALL UnitDirectory::getUnitByBus(MediaType /*type*/, BusDirection /*dir*/, int32 /*busIndex*/,
                                              int32 /*channel*/, UnitID& /*unitId*/) {
    return kResultFalse;
}

tresult VST3_CALL UnitDirectory::setUnitProgramData(int32 /*listOrUnitId*/, int32 /*programIndex*/,
                                                    IBStream* /*data*/) {
    return kNotImplemented;
}

}  // namespace vst3
