// The effect's parameters as the VST 3 build shows them: in real units, with
// their IDs the effect's own indices and Bypass after them. Every fact is
// read from the parameters' rows (shell/ParameterTable.h) and what their
// values mean from shell/ParameterValues.h; this is only how the VST 3
// interface asks for them.
#pragma once

#include <string>

#include "shell/ParameterTable.h"
#include "vst3/controller.h"

namespace vst3 {

// Bypass, which the VST 2 effect does not have: the ID after its indices,
// so that those keep their meaning in both builds.
inline constexpr ParamID kBypassId = shell::kParamBypass;
// Every ID a value may be kept for: the effect's indices and Bypass.
inline constexpr ParamID kParameterIdCount = shell::kParamIdCount;

// The IDs a host sees, in the order of its list: every index with a meaning
// for the user (the bands, Loudness, Output and the band switches) and
// Bypass, not the reserved index nor the one without storage.
int32 shownParameterCount();
// False when `index` is outside the list.
bool shownParameterId(int32 index, ParamID& id);
bool isShown(ParamID id);
// Loudness: the effect's output, which the host shows and cannot set.
bool isReadOnly(ParamID id);

// The unit a shown ID belongs to (vst3/UnitList.h): a band's values and
// switch to its band, Output and Loudness to Output, Bypass to the root.
UnitID unitOfParameter(ParamID id);

// Title, short title, units, steps, flags, default and unit of a shown ID,
// from its row. False for other IDs.
bool describeParameter(ParamID id, ParameterInfo& info);

// The text of a normalised value, unit included ("1000 Hz", "-4.5 dB",
// "0.71", "On", "-6.0 dBFS"; Bypass "On" or "Off"). False for IDs that are
// not shown.
bool textOfValue(ParamID id, ParamValue normalized, std::string& text);
// The normalised value of what a user typed, the unit optional ("1 kHz",
// "-4,5"), clamped to 0..1. False for text that is no value of the
// parameter, for Loudness and for IDs that are not shown.
bool valueOfText(ParamID id, const std::string& text, ParamValue& normalized);

// Normalised values in real units (Hz, dB, Q, 0 or 1 for a switch, dBFS for
// Loudness) and back. IDs that are not shown keep the value as it is.
ParamValue plainOfValue(ParamID id, ParamValue normalized);
ParamValue valueOfPlain(ParamID id, ParamValue plain);

// What the effect stores for a normalised value from the host: clamped to
// 0..1 (not a number counts as 0), a band switch (and Bypass) exactly off (0)
// or on (1) as its text says.
float effectValue(ParamID id, ParamValue normalized);
// What the host sees of a value the effect holds: the Loudness reading
// clamped to 0..1, everything else as it is.
ParamValue hostValue(ParamID id, float stored);

}  // namespace vst3
