// The --set NAME=VALUE options: a parameter named as the module reports it
// or by another name the tool knows, in any case (Gain3, gain3), or given by
// index (8), and its value, normalised or in units.
#pragma once

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "host/Plugin.h"

namespace tool {

struct ParameterSetting {
    VstInt32 index;
    float value;
    std::string text;  // the option as given, for messages
};

// A name a parameter answers to, and the parameter's index.
struct ParameterName {
    std::string name;
    VstInt32 index;
};

// What the tool knows of a module's parameters beyond what the module
// reports (host/tool/OwnParameters.h gives XAVO's; any other module's is
// empty: its values are normalised, its names its own).
struct ParameterVocabulary {
    // Names the parameters also answer to, after the ones the module reports.
    std::vector<ParameterName> otherNames;
    // Reads a value written in units ("+6dB" for a gain): given the
    // parameter's index and the value's text, fills `value` with the
    // normalised value and returns true, or fills `error` with why the text
    // cannot be read and what to write, and returns false. A bare number
    // never reaches it: on every module that stays a normalised value from
    // 0 to 1. Null where values are normalised only.
    std::function<bool(VstInt32 index, const std::string& text, float& value, std::string& error)> units;
    // For a bare number outside 0..1, the setting it would be in units when
    // that is a value of the parameter ("Gain1=6dB" for 6); empty for none.
    std::function<std::string(VstInt32 index, const std::string& number)> meantInUnits;
};

// Looks at the raw arguments of a command before they are parsed: a setting
// option (each of `options`, "set" for --set) whose value has no NAME=, as
// in `--set Gain1 0.65`, fills `error` with a line that shows the option
// written as one argument, and returns false.
bool checkSettingArguments(const std::vector<std::string>& args, const std::set<std::string>& options,
                           std::string& error);

// Resolves the settings of option `option` ("set", "vs-set") against the
// loaded module and what the tool knows of it (vocabularyOf). A name is
// matched as it is written, else without regard to case; one that matches
// nothing is answered with the nearest names there are. A value that is not
// a bare number is read in units where the module has them. On the first
// bad setting fills `error` with a line naming it and returns false: a
// mistake on the command line (see moduleArgumentError).
bool resolveSettings(host::Plugin& plugin, const std::string& option, const std::vector<std::string>& texts,
                     std::vector<ParameterSetting>& settings, std::string& error);

}  // namespace tool
