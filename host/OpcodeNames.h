// Printable names of the interface's numbers, for the tool's output and for
// test failure messages.
#pragma once

#include <string>

#include "vst2/aeffect.h"

namespace host {

// "audioMasterAutomate", or "audioMaster#42" for one without a name here.
std::string audioMasterName(VstInt32 opcode);
// "effOpen", or "eff#77".
std::string effectOpcodeName(VstInt32 opcode);
// The set flags' names joined by " | " ("effFlagsHasEditor | effFlagsCanMono"),
// unknown bits as hex; "none" for 0.
std::string flagNames(VstInt32 flags);
// A four-character code as text, with '.' for bytes that are not printable.
std::string fourCharacters(VstInt32 code);
// "effect (1)", "synth (2)", ...
std::string categoryName(VstInt32 category);

}  // namespace host
