// What a parameter's normalised value means: its plain value in real units
// (Hz, dB, Q, 0 or 1 for a switch, dBFS for Loudness) and its text, and
// back, as every face shows them (the editor's read-outs, the VST 3 and LV2
// hosts, the command-line tool). Each row's scale (shell/ParameterTable.h)
// chooses the functions; the mappings themselves are dsp/ParameterMapping.h,
// with the constants that are not exact in binary taken as single-precision
// floats, as the read-outs have always printed them (which can change a last
// digit: Width 0.0312499981 shows 0.13, not 0.12).
#pragma once

#include <string>

#include "shell/ParameterTable.h"

namespace shell {

// Bytes of a value's text, terminator included.
constexpr int kValueTextSize = 64;

// Normalised values live in 0..1; not a number counts as 0.
constexpr double clampUnit(double value) { return value > 0.0 ? (value < 1.0 ? value : 1.0) : 0.0; }

// The read-outs: the text of a value as the effect holds it, a 32-bit float,
// not clamped (a value far outside 0..1 still gets a text within the
// buffer), into `text` of kValueTextSize bytes. The editor's displays take
// them as they are.
void gainStringConvert(float value, char* text);     // "-20.0 dB" .. "20.0 dB"
void freqStringConvert(float value, char* text);     // "32 Hz" .. "21000 Hz", cut, not rounded
void widthStringConvert(float value, char* text);    // "0.10" .. "6.50"
void outGainStringConvert(float value, char* text);  // "-80.0 dB" .. "24.0 dB"

// The read-out of ID `id`'s value; null for a parameter the editor shows no
// read-out of.
using ReadoutConvert = void (*)(float value, char* text);
ReadoutConvert readoutConvert(VstInt32 id);

// The plain value of a normalised value (clamped to 0..1 first), in the
// row's unit. IDs without a scale (30, 43, any outside 0..44) keep the value
// as it is.
double plainOfValue(VstInt32 id, double normalised);
// The plain range: the plain values of 0 and of 1.
double plainMinimum(VstInt32 id);
double plainMaximum(VstInt32 id);
// The normalised value of a plain value, clamped to 0..1; a switch is on
// from 0.5. IDs without a scale keep the value as it is.
double valueOfPlain(VstInt32 id, double plain);

// The text of a normalised value (clamped), unit included: "1000 Hz",
// "-4.5 dB", "0.71", "On", "-6.0 dBFS". False for IDs without a text.
bool textOfValue(VstInt32 id, double normalised, std::string& text);

// What a person typed, read as valueOfText reads it but neither mapped nor
// clamped: the plain value in the row's unit ("3.5 kHz" is 3500, "On" 1,
// "+30 dB" 30) and whether a unit or a word was written ("6 dB", "On"), not
// a number alone ("6"). False where valueOfText is false.
struct TypedPlain {
    double plain = 0.0;
    bool unitWritten = false;
};
bool plainOfText(VstInt32 id, const std::string& text, TypedPlain& typed);

// The normalised value of what a person typed, clamped to 0..1: a number,
// a decimal comma taken as a point and a plus sign allowed, with the row's
// unit or without it ("-4,5", "+6 dB", "1 kHz", "440 hz"), or On or Off for
// a switch, in any case; space around it does not count. A frequency is
// taken as the first value whose frequency is at or above the one typed, so
// that it reads back as typed. False for text that is no value of the
// parameter, for a read-only parameter and for IDs without a text.
bool valueOfText(VstInt32 id, const std::string& text, double& normalised);

// What the effect keeps of a normalised value a host sends: clamped to 0..1
// (not a number counts as 0), a switch exactly off (0) or on (1) as its
// text says.
float effectValueOf(VstInt32 id, double normalised);

// Whether a plain value set from outside is best taken as the first value
// at or above it (firstValueAtOrAbove): the frequencies, whose text cuts the
// fraction off.
bool takesValueAtOrAbove(VstInt32 id);
// The first float normalised value whose plain value is at or above `plain`
// (1 when there is none, 0 below the range).
float firstValueAtOrAbove(VstInt32 id, double plain);
// Of the floats near the inverse of `plain` (ascending, so their plain
// values ascend too: every mapping rises), of those whose plain value rounds
// to `plain` if there are any, else of all, the one whose plain value is
// nearest to it (the first of equals): a float written as a plain value
// then reads back as that value wherever a float stands for it.
float nearestValueOfPlain(VstInt32 id, float plain);

}  // namespace shell
