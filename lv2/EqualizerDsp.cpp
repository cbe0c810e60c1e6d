#include "lv2/EqualizerDsp.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstring>
#include <new>

namespace lv2 {

namespace {

// What the effect learns of its host: nothing. The effect calls back only
// for gestures, and the DSP has no editor.
VstIntPtr VSTCALLBACK dspHost(AEffect* /*effect*/, VstInt32 /*opcode*/, VstInt32 /*index*/, VstIntPtr /*value*/,
                              void* /*ptr*/, float /*opt*/) {
    return 0;
}

uint32_t bitsOf(float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// The effect counts frames in a VstInt32: a longer run goes in parts.
constexpr uint32_t kLongestPart = INT_MAX;

}  // namespace

EqualizerDsp* EqualizerDsp::create(EffectBuilder build, double sampleRate) {
    if (!build) return nullptr;
    shell::EqualizerEffect* effect = build(&dspHost);
    if (!effect) return nullptr;
    // A double beyond the float range is no rate either.
    const float rate = std::fabs(sampleRate) <= FLT_MAX ? static_cast<float>(sampleRate) : NAN;
    effect->setSampleRate(rate);
    EqualizerDsp* dsp = nullptr;
    if (effect->getSampleRate() == rate) dsp = new (std::nothrow) EqualizerDsp(effect);
    if (!dsp) effect->dispatcher(effClose, 0, 0, nullptr, 0.0f);
    return dsp;
}

EqualizerDsp::EqualizerDsp(shell::EqualizerEffect* effect) : equalizer(effect) {
    for (uint32_t port = 0; port < kPortCount; ++port) defaults[port] = freshValue(port, *equalizer);
    loudnessReading = defaults[kLoudnessPort];
    loudnessPlain = plainOfValue(kLoudnessPort, loudnessReading);
}

EqualizerDsp::~EqualizerDsp() { equalizer->dispatcher(effClose, 0, 0, nullptr, 0.0f); }

void EqualizerDsp::connect(uint32_t port, void* data) {
    if (isPort(port)) ports[port] = static_cast<float*>(data);
}

void EqualizerDsp::activate() { equalizer->resume(); }

void EqualizerDsp::deactivate() { equalizer->suspend(); }

void EqualizerDsp::hostEnabled(bool enabled) {
    // The effect's click-free bypass, as the VST 3 build's Bypass drives it:
    // a 5 ms crossfade to the input and back, and the equalised sound bit for
    // bit once it is over. Taken before the first run it is the state at
    // once, without a fade (a session saved disabled starts disabled).
    equalizer->setBypass(!enabled);
}

void EqualizerDsp::takeControls() {
    // The changed controls of one run count together: the run's first block
    // designs once for all of them.
    shell::EqualizerEffect::ChangeBatch batch(*equalizer);
    for (uint32_t port = kFirstBandPort; port < kPortCount; ++port) {
        const PortRow row = portRow(port);
        if (row.type != PortType::controlInput || !ports[port]) continue;
        const float plain = *ports[port];
        const uint32_t bits = bitsOf(plain);
        if (taken[port] && takenBits[port] == bits) continue;
        taken[port] = true;
        takenBits[port] = bits;
        if (isEnableSwitch(port))
            hostEnabled(valueOfPlain(port, plain, defaults[port]) != 0.0f);
        else
            equalizer->setParameter(row.parameter, valueOfPlain(port, plain, defaults[port]));
    }
}

void EqualizerDsp::run(uint32_t frames) {
    takeControls();
    float* inputs[2] = {ports[0], ports[1]};
    float* outputs[2] = {ports[2], ports[3]};
    if (inputs[0] && inputs[1] && outputs[0] && outputs[1]) {
        for (uint32_t done = 0; done < frames;) {
            const uint32_t part = frames - done < kLongestPart ? frames - done : kLongestPart;
            float* in[2] = {inputs[0] + done, inputs[1] + done};
            float* out[2] = {outputs[0] + done, outputs[1] + done};
            equalizer->processReplacing(in, out, static_cast<VstInt32>(part));
            done += part;
        }
    }
    reportLoudness();
}

void EqualizerDsp::reportLoudness() {
    float* port = ports[kLoudnessPort];
    if (!port) return;
    // The reading as hosts take it, clamped to 0..1 (as the VST 3 build
    // sends it).
    const float reading = equalizer->getParameter(shell::kParamLoudness);
    if (bitsOf(reading) != bitsOf(loudnessReading)) {
        loudnessReading = reading;
        loudnessPlain = plainOfValue(kLoudnessPort, reading);
    }
    *port = loudnessPlain;
}

}  // namespace lv2
