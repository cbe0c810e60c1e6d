#include "host/tool/OwnParameters.h"

#include <cctype>

#include "host/tool/OwnEffect.h"
#include "shell/ParameterTable.h"
#include "shell/ParameterValues.h"

namespace tool {

namespace {

using shell::ParamKind;

// How a kind's values are written in units on the command line: what they
// are, for messages; what stands before the number (a Q's letter Q, so that
// a bare number stays a normalised value); two examples, after the
// parameter's name. A bare number outside 0..1 may have been meant in the
// row's unit (a switch's, a list's, has none). The mapping of the text to a value is the rows' own
// (shell::valueOfText), the one the VST 3 build's typed values take.
struct UnitForm {
    ParamKind kind;
    const char* what;
    const char* prefix;
    const char* examples[2];
};

// clang-format off
constexpr UnitForm kUnitForms[] = {
    {ParamKind::gain,       "a gain in dB",                   "",  {"+6dB", "-4.5dB"}},
    {ParamKind::width,      "a Q written after the letter Q", "Q", {"Q0.707", "Q2"}},
    {ParamKind::freq,       "a frequency in Hz or kHz",       "",  {"100Hz", "3.5kHz"}},
    {ParamKind::outgain,    "an output gain in dB",           "",  {"-2dB", "+3dB"}},
    {ParamKind::bandSwitch, "on or off",                      "",  {"on", "off"}},
};
// clang-format on

const UnitForm* unitFormOf(VstInt32 index) {
    for (const UnitForm& form : kUnitForms)
        if (form.kind == shell::paramRow(index).kind) return &form;
    return nullptr;
}

std::string rowText(const char* format, int band) {
    char text[64];
    shell::writeRowText(format, band, text, sizeof text);
    return text;
}

// The name messages call a parameter by: its VST 2 name, else its other
// name, else its index.
std::string ownName(VstInt32 index) {
    const shell::ParamRow row = shell::paramRow(index);
    if (row.vst2Name) return rowText(row.vst2Name, row.band);
    const std::string other = ownOtherName(index);
    return other.empty() ? "parameter " + std::to_string(index) : other;
}

// `text` without `prefix` at its start, in any case; false when it does not
// start with it.
bool withoutPrefix(const std::string& text, const std::string& prefix, std::string& rest) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != std::tolower(static_cast<unsigned char>(prefix[i])))
            return false;
    rest = text.substr(prefix.size());
    return true;
}

// The plain value the read-out of normalised `end` (0 or 1) shows, and that
// text: the range a value in units is held to, the ends as the editor shows
// them (Q 0.10 to 6.50, not the single-precision 0.100000001).
double shownEnd(VstInt32 index, double end, std::string& text) {
    shell::TypedPlain typed;
    shell::textOfValue(index, end, text);
    shell::plainOfText(index, text, typed);
    return typed.plain;
}

bool readOwnValue(VstInt32 index, const std::string& text, float& value, std::string& error) {
    const shell::ParamRow row = shell::paramRow(index);
    const std::string name = ownName(index);
    if (row.has(shell::kReadOnly)) {
        error = name + " is the effect's reading of its output level, not a setting: it takes no value in units";
        return false;
    }
    const UnitForm* form = unitFormOf(index);
    if (!form) {
        error = name + " has no unit: its values are normalised, from 0 to 1";
        return false;
    }
    // A number in the row's unit after the prefix (a Q: no unit), or a word
    // (a switch); numbers are written with a point, as a normalised value is.
    std::string typedText;
    shell::TypedPlain typed;
    const bool prefixed = *form->prefix != 0;
    if (text.find(',') != std::string::npos || !withoutPrefix(text, form->prefix, typedText) ||
        !shell::plainOfText(index, typedText, typed) || typed.unitWritten == prefixed) {
        error = "\"" + text + "\" is not " + form->what + ": write " + name + "=" + form->examples[0] + ", " + name +
                "=" + form->examples[1] + " or a normalised value from 0 to 1";
        return false;
    }
    std::string lowest, highest;
    const double lowestPlain = shownEnd(index, 0.0, lowest), highestPlain = shownEnd(index, 1.0, highest);
    if (typed.plain < lowestPlain || typed.plain > highestPlain) {
        error = text + " is out of range: " + name + " goes from " + form->prefix + lowest + " to " + form->prefix +
                highest;
        return false;
    }
    double normalised = 0.0;
    shell::valueOfText(index, typedText, normalised);
    value = static_cast<float>(normalised);
    return true;
}

std::string meantInUnits(VstInt32 index, const std::string& number) {
    const UnitForm* form = unitFormOf(index);
    const shell::ParamRow row = shell::paramRow(index);
    if (!form || row.has(shell::kList)) return "";
    const std::string setting = std::string(form->prefix) + number + row.unitText;
    float value = 0.0f;
    std::string error;
    return readOwnValue(index, setting, value, error) ? ownName(index) + "=" + setting : "";
}

}  // namespace

ParameterVocabulary vocabularyOf(host::Plugin& plugin) {
    ParameterVocabulary vocabulary;
    if (!isOwnEffect(plugin)) return vocabulary;
    for (VstInt32 index = 0; index < shell::kNumParams; ++index) {
        const std::string other = ownOtherName(index);
        if (!other.empty()) vocabulary.otherNames.push_back({other, index});
    }
    vocabulary.units = readOwnValue;
    vocabulary.meantInUnits = meantInUnits;
    return vocabulary;
}

std::string ownOtherName(VstInt32 index) {
    const shell::ParamRow row = shell::paramRow(index);
    if (index < 0 || index >= shell::kNumParams || !row.shortTitle) return "";
    const std::string other = rowText(row.shortTitle, row.band);
    return row.vst2Name && rowText(row.vst2Name, row.band) == other ? "" : other;
}

std::string ownValueText(VstInt32 index, float value) {
    std::string text;
    return shell::textOfValue(index, value, text) ? text : "-";
}

}  // namespace tool
