#include "vst3/ParameterTexts.h"

#include "shell/ParameterValues.h"
#include "vst3/UnitList.h"
#include "vst3/strings.h"

namespace vst3 {

namespace {

// The effect's ID of a VST 3 one; -1, which has the row of no parameter, for
// IDs beyond the effect's.
VstInt32 effectId(ParamID id) { return id < kParameterIdCount ? static_cast<VstInt32>(id) : -1; }

shell::ParamRow rowOf(ParamID id) { return shell::paramRow(effectId(id)); }

// The flags a host is told, from the rows' own.
struct FlagOf {
    shell::ParamFlag row;
    int32 vst3;
};

constexpr FlagOf kFlags[] = {
    {shell::kAutomatable, ParameterInfo::kCanAutomate},
    {shell::kReadOnly, ParameterInfo::kIsReadOnly},
    {shell::kList, ParameterInfo::kIsList},
    // The flag that tells a host to put its bypass button here.
    {shell::kBypass, ParameterInfo::kIsBypass},
};

}  // namespace

bool isShown(ParamID id) { return rowOf(id).is(shell::kShown); }

bool isReadOnly(ParamID id) { return rowOf(id).has(shell::kReadOnly); }

int32 shownParameterCount() {
    int32 count = 0;
    for (ParamID id = 0; id < kParameterIdCount; ++id)
        if (isShown(id)) ++count;
    return count;
}

bool shownParameterId(int32 index, ParamID& id) {
    if (index < 0) return false;  // counting a negative index down could overflow
    for (ParamID candidate = 0; candidate < kParameterIdCount; ++candidate) {
        if (!isShown(candidate)) continue;
        if (index-- == 0) {
            id = candidate;
            return true;
        }
    }
    return false;
}

UnitID unitOfParameter(ParamID id) {
    const shell::ParamRow row = rowOf(id);
    return unitOfGroup(row.group, row.band);
}

bool describeParameter(ParamID id, ParameterInfo& info) {
    if (!isShown(id)) return false;
    const shell::ParamRow row = rowOf(id);
    char text[64];
    info.id = id;
    shell::writeRowText(row.title, row.band, text, sizeof text);
    copyToString(info.title, text);
    shell::writeRowText(row.shortTitle, row.band, text, sizeof text);
    copyToString(info.shortTitle, text);
    copyToString(info.units, row.unitText);
    info.stepCount = row.stepCount;
    info.defaultNormalizedValue = row.defaultNormalised();
    info.unitId = unitOfParameter(id);
    info.flags = 0;
    for (const FlagOf& flag : kFlags)
        if (row.has(flag.row)) info.flags |= flag.vst3;
    return true;
}

bool textOfValue(ParamID id, ParamValue normalized, std::string& text) {
    return isShown(id) && shell::textOfValue(effectId(id), normalized, text);
}

bool valueOfText(ParamID id, const std::string& text, ParamValue& normalized) {
    return isShown(id) && shell::valueOfText(effectId(id), text, normalized);
}

ParamValue plainOfValue(ParamID id, ParamValue normalized) { return shell::plainOfValue(effectId(id), normalized); }

ParamValue valueOfPlain(ParamID id, ParamValue plain) { return shell::valueOfPlain(effectId(id), plain); }

float effectValue(ParamID id, ParamValue normalized) { return shell::effectValueOf(effectId(id), normalized); }

ParamValue hostValue(ParamID id, float stored) {
    if (isReadOnly(id)) return shell::clampUnit(stored);
    return stored;
}

}  // namespace vst3
