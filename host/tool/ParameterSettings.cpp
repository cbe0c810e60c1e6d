#include "host/tool/ParameterSettings.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <vector>

#include "host/tool/CommandLine.h"
#include "host/tool/OwnParameters.h"
#include "shell/EffectIdentity.h"

namespace tool {

namespace {

bool allDigits(const std::string& text) {
    if (text.empty()) return false;
    for (char c : text)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

char lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

bool sameIgnoringCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return lower(x) == lower(y); });
}

// The fewest insertions, deletions and substitutions of letters, compared
// without regard to case, that turn `a` into `b`.
size_t nameDistance(const std::string& a, const std::string& b) {
    std::vector<size_t> previous(b.size() + 1), current(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j) previous[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        current[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            const size_t substitution = previous[j - 1] + (lower(a[i - 1]) == lower(b[j - 1]) ? 0 : 1);
            current[j] = std::min({previous[j] + 1, current[j - 1] + 1, substitution});
        }
        std::swap(previous, current);
    }
    return previous[b.size()];
}

// "A", "A" and "B", "A", "B" and "C", "A", "B", "C" and 4 more.
std::string quotedList(const std::vector<std::string>& names) {
    constexpr size_t kShown = 3;
    std::string text;
    const size_t shown = std::min(names.size(), kShown);
    for (size_t i = 0; i < shown; ++i) {
        if (i > 0) text += i + 1 == shown && names.size() <= kShown ? " and " : ", ";
        text += "\"" + names[i] + "\"";
    }
    if (names.size() > kShown) text += " and " + std::to_string(names.size() - kShown) + " more";
    return text;
}

// Every name a parameter answers to: the ones the module reports, in index
// order (none for a parameter without one), then the vocabulary's others.
std::vector<ParameterName> parameterNames(host::Plugin& plugin, const ParameterVocabulary& vocabulary) {
    std::vector<ParameterName> names;
    for (VstInt32 index = 0; index < plugin.effect()->numParams; ++index) {
        host::TextReply reply = plugin.parameterName(index);
        if (reply.written && !reply.text.empty()) names.push_back({reply.text, index});
    }
    for (const ParameterName& other : vocabulary.otherNames)
        if (other.index >= 0 && other.index < plugin.effect()->numParams) names.push_back(other);
    return names;
}

// The index of the parameter `name` means, or -1 with `error` filled: a name
// as written first, then any case, then an index.
VstInt32 findByName(const std::vector<ParameterName>& names, VstInt32 count, const std::string& name,
                    const std::string& culprit, std::string& error) {
    for (const ParameterName& known : names)
        if (known.name == name) return known.index;
    std::vector<std::string> spellings;
    std::vector<VstInt32> anyCase;
    for (const ParameterName& known : names) {
        if (!sameIgnoringCase(known.name, name)) continue;
        spellings.push_back(known.name);
        if (std::find(anyCase.begin(), anyCase.end(), known.index) == anyCase.end()) anyCase.push_back(known.index);
    }
    if (anyCase.size() == 1) return anyCase[0];
    if (anyCase.size() > 1) {
        error = culprit + ": \"" + name + "\" may be " + quotedList(spellings) + "; write the name in its case";
        return -1;
    }
    if (allDigits(name)) {
        long parsed = 0;
        if (parseInteger(name, 0, count - 1L, parsed)) return static_cast<VstInt32>(parsed);
        error = culprit + ": parameter index " + name + " is out of range (the module has " + std::to_string(count) +
                " parameters, 0.." + std::to_string(count - 1) + ")";
        return -1;
    }
    error = culprit + ": the module has no parameter named \"" + name + "\"";
    size_t nearest = SIZE_MAX;
    std::vector<std::string> nearestNames;
    for (const ParameterName& known : names) {
        const size_t distance = nameDistance(name, known.name);
        if (distance < nearest) {
            nearestNames.clear();
            nearest = distance;
        }
        if (distance == nearest &&
            std::find(nearestNames.begin(), nearestNames.end(), known.name) == nearestNames.end())
            nearestNames.push_back(known.name);
    }
    if (!nearestNames.empty())
        error += nearestNames.size() == 1 ? "; the nearest is " + quotedList(nearestNames)
                                          : "; the nearest are " + quotedList(nearestNames);
    return -1;
}

// The normalised value of a setting's text, or false with `error` filled.
bool readValue(const ParameterVocabulary& vocabulary, VstInt32 index, const std::string& text,
               const std::string& culprit, float& value, std::string& error) {
    double number = 0.0;
    if (parseNumber(text, number)) {
        if (number >= 0.0 && number <= 1.0) {
            value = static_cast<float>(number);
            return true;
        }
        if (!vocabulary.units) {
            error = culprit + ": values are normalised, from 0 to 1";
            return false;
        }
        error = culprit + ": a value without a unit is normalised, from 0 to 1";
        const std::string meant = vocabulary.meantInUnits ? vocabulary.meantInUnits(index, text) : "";
        if (!meant.empty()) error += "; did you mean " + meant + "?";
        return false;
    }
    if (vocabulary.units) {
        std::string why;
        if (vocabulary.units(index, text, value, why)) return true;
        error = culprit + ": " + why;
        return false;
    }
    // Another module's values have no units the tool knows of.
    const bool hasDigits =
        std::any_of(text.begin(), text.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
    if (hasDigits)
        error = culprit + ": the module's values are normalised, from 0 to 1, without a unit: units are read for " +
                shell::kEffectName + " alone";
    else
        error = culprit + ": \"" + text + "\" is not a number; the module's values are normalised, from 0 to 1";
    return false;
}

// A number, or what begins like one ("+6dB" too): not a file name or an option.
bool looksLikeValue(const std::string& text) {
    if (text.empty() || text.rfind("--", 0) == 0) return false;
    const unsigned char first = static_cast<unsigned char>(text[0]);
    return std::isdigit(first) || first == '+' || first == '-' || first == '.';
}

}  // namespace

bool checkSettingArguments(const std::vector<std::string>& args, const std::set<std::string>& options,
                           std::string& error) {
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--") break;
        if (args[i].rfind("--", 0) != 0) continue;
        std::string option = args[i].substr(2), value;
        size_t next = i + 1;
        const size_t equals = option.find('=');
        if (equals != std::string::npos) {
            value = option.substr(equals + 1);
            option.erase(equals);
        } else if (options.count(option) != 0) {
            if (next >= args.size()) return true;  // the parser says the value is missing
            value = args[next++];
        }
        if (options.count(option) == 0) continue;
        const size_t nameEnd = value.find('=');
        if (nameEnd != std::string::npos && nameEnd > 0) continue;
        // `--set Gain1 0.65`: the argument after the name looks like its value.
        const bool valueFollows =
            nameEnd == std::string::npos && !value.empty() && next < args.size() && looksLikeValue(args[next]);
        const std::string example = valueFollows                    ? value + "=" + args[next]
                                    : value.empty() || nameEnd == 0 ? "Gain1=0.65"
                                                                    : value + "=0.5";
        error = "--" + option + " " + value + (valueFollows ? " " + args[next] : "") + ": --" + option +
                " takes NAME=VALUE as one argument, as in --" + option + " " + example;
        return false;
    }
    return true;
}

bool resolveSettings(host::Plugin& plugin, const std::string& option, const std::vector<std::string>& texts,
                     std::vector<ParameterSetting>& settings, std::string& error) {
    const ParameterVocabulary vocabulary = vocabularyOf(plugin);
    const std::vector<ParameterName> names = parameterNames(plugin, vocabulary);
    for (const std::string& text : texts) {
        const std::string culprit = "--" + option + " " + text;
        const size_t equals = text.find('=');
        if (equals == std::string::npos || equals == 0) {
            error = culprit + ": expected NAME=VALUE or INDEX=VALUE";
            return false;
        }
        const std::string name = text.substr(0, equals);
        const VstInt32 index = findByName(names, plugin.effect()->numParams, name, culprit, error);
        if (index < 0) return false;
        float value = 0.0f;
        if (!readValue(vocabulary, index, text.substr(equals + 1), culprit, value, error)) return false;
        settings.push_back(ParameterSetting{index, value, text});
    }
    return true;
}

}  // namespace tool
