// The plug-in's ports as LV2 hosts see them: which port stands for which
// parameter, and how LV2 asks for what the parameters' rows hold
// (shell/ParameterTable.h: each port's symbol, name, unit, properties and
// what its values mean), for the DSP, the user interface and the generator
// of the bundle's description alike. The only facts of its own are LV2's:
// the audio ports, the order of the ports, a port's float values (the one
// that shows a plain value best) and the host's enable switch, LV2's form of
// Bypass, which is on where Bypass is off.
//
// Indices and symbols are what saved sessions name (some hosts keep the
// index, most the symbol): neither ever changes. The order: the two audio
// inputs, the two audio outputs, then the controls the user sets in the
// order of their parameter IDs (every band's gain, Q and frequency, Output,
// the band switches, the enable switch), then Loudness, the one control the
// plug-in writes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "shell/ParameterTable.h"

namespace shell {
class EqualizerEffect;
}

namespace lv2 {

enum class PortType { audioInput, audioOutput, controlInput, controlOutput };

struct PortRow {
    PortType type;
    // The parameter ID the port sets or reports; -1 for the audio ports.
    VstInt32 parameter;
};

constexpr uint32_t kAudioInputs = 2;
constexpr uint32_t kAudioOutputs = 2;
// A control port for every parameter a host lists.
constexpr uint32_t kPortCount = kAudioInputs + kAudioOutputs + shell::countKept(shell::kShown);

// The ports of note by index.
constexpr uint32_t kFirstBandPort = 4;     // 4..33: the effect's indices 0..29
constexpr uint32_t kOutputPort = 34;       // Output, the effect's 32
constexpr uint32_t kFirstSwitchPort = 35;  // 35..44: on1..on10, the effect's 33..42
constexpr uint32_t kEnabledPort = 45;      // the host's enable switch (lv2:enabled), Bypass
constexpr uint32_t kLoudnessPort = 46;     // the effect's 31, written by the plug-in

// The row of port `index`; an index past the last has an audio input's row
// with parameter -1 and is refused by every caller through isPort.
PortRow portRow(uint32_t index);
constexpr bool isPort(uint32_t index) { return index < kPortCount; }
// The port that sets or reports parameter `parameter`; false for an ID no
// port stands for (30, 43, out of range).
bool portOfParameter(VstInt32 parameter, uint32_t& port);

// The port's symbol ("gain3", "freq10", "in_left") and name ("Band 3
// Gain"), written into `text` of `size` bytes.
void portSymbol(uint32_t index, char* text, size_t size);
void portName(uint32_t index, char* text, size_t size);

// The unit of a control port's plain value.
shell::Unit portUnit(uint32_t index);
bool isLogarithmic(uint32_t index);  // pprops:logarithmic (the frequencies)
bool isToggled(uint32_t index);      // lv2:toggled, 0 or 1 (the switches)
// The host's enable switch (lv2:designation lv2:enabled): Bypass.
bool isEnableSwitch(uint32_t index);

// The plain value of a port's normalised value, in the port's unit (Hz, Q,
// dB, 0 or 1, dBFS), as a float. A toggle is on (1) above 0, as LV2 has it;
// the enable switch's value is whether it is on (the effect's Bypass off).
float plainOfValue(uint32_t index, float value);
// The normalised value the effect gets for plain value `plain`, a pure
// function of it, whatever a host writes (NaN and values outside the range
// included): a toggle is on above 0 (LV2's rule for toggles); any other
// value is clamped to the range, and of the floats near the mapping's
// inverse the one whose plain value is `plain` itself (else the nearest to
// it), or for a frequency the first whose plain value is at or above it, so
// that the read-out, which cuts the fraction off, shows the value the host
// set. The port's default plain value, plainOfValue(index, defaultValue),
// gives `defaultValue` exactly: what a fresh effect holds (its
// getParameter), the default the description declares.
float valueOfPlain(uint32_t index, float plain, float defaultValue);

// The normalised value of a port in an effect that has just been made: its
// parameter's value (the Loudness reading clamped to 0..1, as hosts take
// it), the enable switch on where Bypass is off, 0 for the audio ports.
float freshValue(uint32_t index, shell::EqualizerEffect& freshEffect);

// The port's range in plain units, for the description: plainOfValue at 0
// and at 1.
float plainMinimum(uint32_t index);
float plainMaximum(uint32_t index);

}  // namespace lv2
