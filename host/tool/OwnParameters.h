// XAVO's parameters as the tool reads and shows them, from the parameters'
// rows (shell/ParameterTable.h): the names its VST 3 and LV2 builds give them
// beside the VST 2 ones, values written in units and the editor's
// read-outs. Any other module's values are normalised and named as it
// names them.
#pragma once

#include <string>

#include "host/Plugin.h"
#include "host/tool/ParameterSettings.h"

namespace tool {

// What --set knows of the open module's parameters: XAVO's other names and
// units when the module is XAVO (isOwnEffect), else nothing beyond what the
// module reports.
ParameterVocabulary vocabularyOf(host::Plugin& plugin);

// The name XAVO's VST 3 and LV2 builds give VST 2 index `index` where it
// differs from the VST 2 one, or where there is no VST 2 one: Q1 .. Q10 for
// Width1 .. Width10, Output for Outgain, On1 .. On10 for the band switches
// 33 to 42. Empty for the others.
std::string ownOtherName(VstInt32 index);

// The text XAVO shows for a value of index `index` as the effect holds it:
// the editor's read-out ("6.0 dB", "0.71" for a Q, "100 Hz"), a switch's On
// or Off, Loudness in dBFS; "-" where there is none (30, 43).
std::string ownValueText(VstInt32 index, float value);

}  // namespace tool
