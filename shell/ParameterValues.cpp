#include "shell/ParameterValues.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "dsp/LevelMeter.h"
#include "dsp/ParameterMapping.h"

namespace shell {

void gainStringConvert(float value, char* text) { std::snprintf(text, kValueTextSize, "%.1f dB", dsp::gainDb(value)); }

void freqStringConvert(float value, char* text) {
    const double hz = std::trunc(dsp::freqHz(value));
    // Values far outside 0..1 leave the integer range; they get a short
    // scientific form instead of an undefined conversion.
    if (hz >= -2147483647.0 && hz <= 2147483647.0)
        std::snprintf(text, kValueTextSize, "%d Hz", static_cast<int>(hz));
    else
        std::snprintf(text, kValueTextSize, "%.3g Hz", hz);
}

void widthStringConvert(float value, char* text) {
    std::snprintf(text, kValueTextSize, "%.2lf", dsp::widthQ<float>(value));
}

void outGainStringConvert(float value, char* text) {
    std::snprintf(text, kValueTextSize, "%.1f dB", 20.0 * dsp::outgainExponent<float>(value));
}

namespace {

// ---- the scales: each mapping from the normalised value to the plain one,
// and back, and to text -------------------------------------------------------

// The value a host's normalised value gives the mappings: in 0..1, as a float.
float unitFloat(double normalised) { return static_cast<float>(clampUnit(normalised)); }

// A switch is a list of two: Off below the middle, On from it.
bool switchOn(double normalised) { return clampUnit(normalised) >= 0.5; }

double asItIs(double value) { return value; }

double gainPlain(double normalised) { return dsp::gainDb(unitFloat(normalised)); }
double gainValue(double db) { return clampUnit(dsp::gainValue(db)); }
double widthPlain(double normalised) { return dsp::widthQ<float>(unitFloat(normalised)); }
double widthValue(double q) { return clampUnit(dsp::widthValue<float>(q)); }
double freqPlain(double normalised) { return dsp::freqHz(unitFloat(normalised)); }
double freqValue(double hz) { return clampUnit(dsp::freqValue(hz)); }
double outgainPlain(double normalised) { return 20.0 * dsp::outgainExponent<float>(unitFloat(normalised)); }
double outgainValue(double db) { return clampUnit(dsp::outgainValue<float>(db / 20.0)); }
double onOffPlain(double normalised) { return switchOn(normalised) ? 1.0 : 0.0; }
double onOffValue(double plain) { return plain >= 0.5 ? 1.0 : 0.0; }
// Loudness in dBFS: 20 log10 of the level the reading stands for.
double loudnessPlain(double normalised) { return 20.0 * std::log10(dsp::levelOfReading(clampUnit(normalised))); }
double loudnessValue(double dbfs) { return clampUnit(dsp::readingOfLevel(std::pow(10.0, dbfs / 20.0))); }

// A host's text is the read-out of the clamped value.
template <ReadoutConvert convert>
void readoutText(double normalised, char* text) {
    convert(unitFloat(normalised), text);
}
void onOffText(double normalised, char* text) {
    std::snprintf(text, kValueTextSize, "%s", switchOn(normalised) ? "On" : "Off");
}
void loudnessText(double normalised, char* text) {
    std::snprintf(text, kValueTextSize, "%.1f dBFS", loudnessPlain(normalised));
}

// How a typed text is read: not at all, as a number in the row's unit, or
// as one of the words On and Off.
enum class Typed { none, number, words };

struct ScaleRow {
    double (*plain)(double normalised);
    double (*value)(double plain);
    void (*text)(double normalised, char* text);  // null: no text
    ReadoutConvert readout;                       // null: no read-out
    Typed typed;
    bool atOrAbove;  // a plain value set takes the first value at or above it
};

// clang-format off
constexpr ScaleRow kScales[] = {
    // Scale::none, the indices without a meaning for the user
    {asItIs,        asItIs,        nullptr,                             nullptr,              Typed::none,   false},
    // gain
    {gainPlain,     gainValue,     readoutText<gainStringConvert>,      gainStringConvert,    Typed::number, false},
    // width
    {widthPlain,    widthValue,    readoutText<widthStringConvert>,     widthStringConvert,   Typed::number, false},
    // freq: the read-out cuts the fraction off, so a frequency set from
    // outside takes the first value at or above it: "1000 Hz" then reads
    // 1000 Hz, not 999 Hz.
    {freqPlain,     freqValue,     readoutText<freqStringConvert>,      freqStringConvert,    Typed::number, true},
    // outgain
    {outgainPlain,  outgainValue,  readoutText<outGainStringConvert>,   outGainStringConvert, Typed::number, false},
    // onOff
    {onOffPlain,    onOffValue,    onOffText,                           nullptr,              Typed::words,  false},
    // loudness
    {loudnessPlain, loudnessValue, loudnessText,                        nullptr,              Typed::number, false},
};
// clang-format on
static_assert(sizeof kScales / sizeof kScales[0] == static_cast<size_t>(Scale::loudness) + 1,
              "kScales has one row per Scale, in its order");

const ScaleRow& scaleOf(VstInt32 id) { return kScales[static_cast<int>(paramRow(id).scale)]; }

// The words a number may be followed by for each unit, in lower case, and
// what they multiply it by.
struct TypedUnit {
    Unit unit;
    const char* word;
    double factor;
};

constexpr TypedUnit kTypedUnits[] = {
    {Unit::none, "", 1.0},     {Unit::decibel, "", 1.0}, {Unit::decibel, "db", 1.0},
    {Unit::hertz, "", 1.0},    {Unit::hertz, "hz", 1.0}, {Unit::hertz, "k", 1e3},
    {Unit::hertz, "khz", 1e3}, {Unit::dbfs, "", 1.0},    {Unit::dbfs, "dbfs", 1.0},
};

// ---- reading a typed text ----------------------------------------------------

std::string trimmedLower(const char* begin, const char* end) {
    while (begin != end && std::isspace(static_cast<unsigned char>(*begin))) ++begin;
    while (end != begin && std::isspace(static_cast<unsigned char>(end[-1]))) --end;
    std::string text(begin, end);
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// A finite number at the start of `text` (a decimal comma taken as a point,
// a plus sign allowed); `unit` gets the rest, trimmed and in lower case.
bool splitNumber(std::string text, double& number, std::string& unit) {
    for (char& c : text)
        if (c == ',') c = '.';
    const char* at = text.data();
    const char* end = at + text.size();
    while (at != end && std::isspace(static_cast<unsigned char>(*at))) ++at;
    if (at != end && *at == '+') ++at;
    const std::from_chars_result parsed = std::from_chars(at, end, number);
    if (parsed.ec != std::errc() || !std::isfinite(number)) return false;
    unit = trimmedLower(parsed.ptr, end);
    return true;
}

// What the word after a number multiplies it by in `unit`; 0 for a word
// that is no such unit.
double factorOf(Unit unit, const std::string& word) {
    for (const TypedUnit& typed : kTypedUnits)
        if (typed.unit == unit && word == typed.word) return typed.factor;
    return 0.0;
}

}  // namespace

ReadoutConvert readoutConvert(VstInt32 id) { return scaleOf(id).readout; }

double plainOfValue(VstInt32 id, double normalised) { return scaleOf(id).plain(normalised); }

double plainMinimum(VstInt32 id) { return plainOfValue(id, 0.0); }

double plainMaximum(VstInt32 id) { return plainOfValue(id, 1.0); }

double valueOfPlain(VstInt32 id, double plain) { return scaleOf(id).value(plain); }

bool textOfValue(VstInt32 id, double normalised, std::string& text) {
    const ScaleRow& scale = scaleOf(id);
    if (!scale.text) return false;
    char buffer[kValueTextSize];
    scale.text(normalised, buffer);
    text = buffer;
    return true;
}

bool plainOfText(VstInt32 id, const std::string& text, TypedPlain& typed) {
    const ParamRow row = paramRow(id);
    const ScaleRow& scale = scaleOf(id);
    if (row.has(kReadOnly)) return false;  // the plug-in's output: nobody sets it
    if (scale.typed == Typed::words) {
        const std::string word = trimmedLower(text.data(), text.data() + text.size());
        if (word != "on" && word != "off") return false;
        typed = {word == "on" ? 1.0 : 0.0, true};
        return true;
    }
    if (scale.typed != Typed::number) return false;
    double number = 0.0;
    std::string unit;
    if (!splitNumber(text, number, unit)) return false;
    const double factor = factorOf(row.unit, unit);
    if (factor == 0.0) return false;
    typed = {number * factor, !unit.empty()};
    return true;
}

bool valueOfText(VstInt32 id, const std::string& text, double& normalised) {
    TypedPlain typed;
    if (!plainOfText(id, text, typed)) return false;
    const ScaleRow& scale = scaleOf(id);
    normalised = scale.atOrAbove ? firstValueAtOrAbove(id, typed.plain) : scale.value(typed.plain);
    return true;
}

float effectValueOf(VstInt32 id, double normalised) {
    if (paramRow(id).has(kList)) return switchOn(normalised) ? 1.0f : 0.0f;
    return unitFloat(normalised);
}

bool takesValueAtOrAbove(VstInt32 id) { return scaleOf(id).atOrAbove; }

namespace {

// The inverse is exact to a unit or two of the last place, and where the
// mapping is flat several floats share a plain value: the floats searched
// for a plain value start this many below its inverse and go as many above.
constexpr int kReach = 8;

float firstCandidate(VstInt32 id, double plain) {
    float candidate = static_cast<float>(valueOfPlain(id, plain));
    for (int step = 0; step < kReach && candidate > 0.0f; ++step) candidate = std::nextafter(candidate, 0.0f);
    return candidate;
}

}  // namespace

float firstValueAtOrAbove(VstInt32 id, double plain) {
    // From a few floats below the inverse, the first whose plain value
    // reaches `plain`.
    float candidate = firstCandidate(id, plain);
    for (int step = 0; step <= 2 * kReach; ++step) {
        if (plainOfValue(id, candidate) >= plain) return candidate;
        if (candidate >= 1.0f) break;
        candidate = std::nextafter(candidate, 1.0f);
    }
    return candidate;
}

float nearestValueOfPlain(VstInt32 id, float plain) {
    struct Choice {
        bool found = false;
        float value = 0.0f;
        double distance = 0.0;
    };
    Choice exact, any;
    const auto consider = [&](Choice& choice, float x, double at) {
        const double distance = std::fabs(at - plain);
        if (!choice.found || distance < choice.distance) choice = {true, x, distance};
    };
    float candidate = firstCandidate(id, plain);
    for (int step = 0; step <= 2 * kReach; ++step) {
        const double at = plainOfValue(id, candidate);
        if (static_cast<float>(at) == plain) consider(exact, candidate, at);
        consider(any, candidate, at);
        if (candidate >= 1.0f) break;
        candidate = std::nextafter(candidate, 1.0f);
    }
    return exact.found ? exact.value : any.value;
}

}  // namespace shell
