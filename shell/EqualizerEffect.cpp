#include "shell/EqualizerEffect.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

#include "dsp/BandDesign.h"
#include "dsp/RingTail.h"
#include "dsp/SilentFrames.h"
#include "shell/EffectIdentity.h"
#include "shell/ParameterValues.h"

namespace shell {

namespace {

dsp::CoefficientSet zeroSet() {
    dsp::CoefficientSet set{};
    return set;
}

// Writes a text into a host buffer of `size` bytes, terminator included.
void copyText(char* out, const char* text, size_t size) {
    size_t length = 0;
    while (length + 1 < size && text[length] != 0) ++length;
    std::memcpy(out, text, length);
    out[length] = 0;
}

}  // namespace

const EqualizerEffect::WorkingField EqualizerEffect::kWorkingFields[] = {
    {&EqualizerEffect::gain, nullptr},        // gain
    {&EqualizerEffect::width, nullptr},       // width
    {&EqualizerEffect::freq, nullptr},        // freq
    {nullptr, &EqualizerEffect::reserved},    // reserved
    {nullptr, &EqualizerEffect::loudness},    // loudness
    {nullptr, &EqualizerEffect::outgain},     // outgain
    {&EqualizerEffect::bandSwitch, nullptr},  // bandSwitch
    {nullptr, nullptr},                       // none
    {nullptr, nullptr},                       // bypass: the switch of its own (setBypass)
};

EqualizerEffect::EqualizerEffect(audioMasterCallback master)
    : AudioEffectX(master, kNumPrograms, kNumParams), coefficients(zeroSet()) {
    // Entry 0 of the band arrays, which no band reads, as the first band's.
    for (int b = 0; b < dsp::kBandSlots; ++b) {
        gain[b].store(paramRow(gainIndex(1)).defaultValue, std::memory_order_relaxed);
        width[b].store(paramRow(widthIndex(1)).defaultValue, std::memory_order_relaxed);
        freq[b].store(paramRow(freqIndex(1)).defaultValue, std::memory_order_relaxed);
        bandSwitch[b].store(paramRow(switchIndex(1)).defaultValue, std::memory_order_relaxed);
    }
    for (VstInt32 id = 0; id < kParamIdCount; ++id) {
        const ParamRow row = paramRow(id);
        if (std::atomic<float>* working = workingValue(row))
            working->store(row.defaultNormalised(), std::memory_order_relaxed);
    }
    targetGain.store(dsp::outgainTarget(outgain.load(std::memory_order_relaxed)), std::memory_order_relaxed);
    cascade.reset();

    setNumInputs(2);
    setNumOutputs(2);
    setUniqueID(kUniqueId);
    canMono(true);
    canProcessReplacing(true);

    programs = new (std::nothrow) EqualizerProgram[kNumPrograms];
    if (programs) setProgram(0);

    cascade.clearHistories();
    reportCounter = 0;
    computeCoefficients();
}

EqualizerEffect::~EqualizerEffect() { delete[] programs; }

EqualizerProgram* EqualizerEffect::currentProgramRecord() {
    const VstInt32 program = getProgram();
    if (!programs || program < 0 || program >= kNumPrograms) return nullptr;
    return &programs[program];
}

std::atomic<float>* EqualizerEffect::workingValue(const ParamRow& row) {
    static_assert(sizeof kWorkingFields / sizeof kWorkingFields[0] == static_cast<size_t>(ParamKind::bypass) + 1,
                  "kWorkingFields has one entry per ParamKind, in its order");
    if (!row.is(kStored)) return nullptr;
    const WorkingField& field = kWorkingFields[static_cast<int>(row.kind)];
    if (field.bands) return &(this->*field.bands)[row.band];
    return field.single ? &(this->*field.single) : nullptr;
}

void EqualizerEffect::setParameter(VstInt32 index, float value) {
    const ParamRow row = paramRow(index);
    if (EqualizerProgram* record = currentProgramRecord())
        if (std::atomic<float>* stored = record->valueOf(row)) stored->store(value, std::memory_order_relaxed);
    if (std::atomic<float>* working = workingValue(row)) working->store(value, std::memory_order_relaxed);
    if (index == kParamOutgain) targetGain.store(dsp::outgainTarget(value), std::memory_order_relaxed);
    if (batchThread.load(std::memory_order_relaxed) == std::this_thread::get_id()) {
        batchChanged = true;  // the batch's end asks for the design
        return;
    }
    computeCoefficients();
}

EqualizerEffect::ChangeBatch::ChangeBatch(EqualizerEffect& effect) : batched(effect) {
    batched.batchChanged = false;
    batched.batchThread.store(std::this_thread::get_id(), std::memory_order_relaxed);
}

EqualizerEffect::ChangeBatch::~ChangeBatch() {
    batched.batchThread.store(std::thread::id{}, std::memory_order_relaxed);
    // Whoever designs next (this thread at its next block start, or one
    // designing now, which goes round once more) reads the batch's values.
    if (batched.batchChanged) batched.recomputeState.fetch_or(kDirty, std::memory_order_acq_rel);
}

VstInt32 EqualizerEffect::framesBeforeReport() const {
    // A reset pending from resume starts the count afresh at the next block.
    const VstInt32 counted = resetPending.load(std::memory_order_acquire) ? 0 : reportCounter;
    return counted >= kReportInterval - 1 ? 0 : kReportInterval - 1 - counted;
}

float EqualizerEffect::getParameter(VstInt32 index) {
    const std::atomic<float>* working = workingValue(paramRow(index));
    if (!working) return 0.0f;
    const float value = working->load(std::memory_order_relaxed);
    if (index != kParamLoudness) return value;
    // The reading is minus infinity for a silent meter and 10 from a level
    // of 4 up; a host takes it clamped to 0..1 (a NaN, which only a host can
    // set, as 0).
    return static_cast<float>(clampUnit(value));
}

void EqualizerEffect::computeCoefficients() {
    const bool onAudioThread = audioThread.load(std::memory_order_relaxed) == std::this_thread::get_id();
    unsigned state = recomputeState.fetch_or(kDirty, std::memory_order_acq_rel);
    // Someone else is designing: it will see kDirty and go round once more.
    while (!(state & kRunning)) {
        if (recomputeState.compare_exchange_weak(state, state | kRunning, std::memory_order_acq_rel)) {
            runRecompute(onAudioThread);
            return;
        }
    }
}

void EqualizerEffect::runRecompute(bool bounded) {
    // The audio thread goes round a bounded number of times; work it leaves
    // (kDirty without kRunning) is taken up by the next request or by the
    // audio thread at its next block start.
    constexpr int kAudioRounds = 2;
    for (int round = 0;; ++round) {
        recomputeState.fetch_and(~kDirty, std::memory_order_acq_rel);
        dsp::BandParameters p;
        for (int b = 0; b < dsp::kBandSlots; ++b) {
            p.gain[b] = gain[b].load(std::memory_order_relaxed);
            p.width[b] = width[b].load(std::memory_order_relaxed);
            p.freq[b] = freq[b].load(std::memory_order_relaxed);
        }
        dsp::CoefficientSet set = zeroSet();
        design.design(p, getSampleRate(), set);
        publishing();
        coefficients.publish(set);

        unsigned expected = kRunning;
        if (recomputeState.compare_exchange_strong(expected, 0u, std::memory_order_acq_rel)) return;
        if (bounded && round + 1 >= kAudioRounds) {
            recomputeState.fetch_and(~kRunning, std::memory_order_acq_rel);
            return;
        }
    }
}

uint32_t EqualizerEffect::getCoefficients(float* a0, float* a1, float* a2, float* b0, float* b1, float* b2) const {
    dsp::CoefficientSet set;
    const uint32_t generation = coefficients.copyNewest(set);
    for (int b = 1; b <= dsp::kNumBands; ++b) {
        a0[b] = set.a0()[b];
        a1[b] = set.a1()[b];
        a2[b] = set.a2()[b];
        b0[b] = set.b0()[b];
        b1[b] = set.b1()[b];
        b2[b] = set.b2()[b];
    }
    return generation;
}

void EqualizerEffect::process(float** inputs, float** outputs, VstInt32 sampleFrames) {
    processBlock(inputs, outputs, sampleFrames, false);
}

void EqualizerEffect::processReplacing(float** inputs, float** outputs, VstInt32 sampleFrames) {
    processBlock(inputs, outputs, sampleFrames, true);
}

void EqualizerEffect::takeCoefficients(dsp::CascadeInput& input) {
    if (recomputeState.load(std::memory_order_acquire) == kDirty) computeCoefficients();
    input.coefficients = &coefficients.acquireNewest();
    for (int b = 1; b <= dsp::kNumBands; ++b) input.active[b] = bandSwitch[b].load(std::memory_order_relaxed) != 0.0f;
    input.active[0] = false;
    input.targetGain = targetGain.load(std::memory_order_relaxed);
}

void EqualizerEffect::processBlock(float** inputs, float** outputs, VstInt32 sampleFrames, bool replacing) {
    processRange(inputs, outputs, dsp::FrameRange{0, sampleFrames, sampleFrames}, replacing);
}

void EqualizerEffect::processBlockPart(float** inputs, float** outputs, const dsp::FrameRange& range) {
    if (range.first < 0 || int64_t{range.first} + range.count > range.blockFrames) return;
    processRange(inputs, outputs, range, true);
}

void EqualizerEffect::processRange(float** inputs, float** outputs, const dsp::FrameRange& range, bool replacing) {
    if (range.count <= 0 || !inputs || !outputs) return;
    if (!inputs[0] || !inputs[1] || !outputs[0] || !outputs[1]) return;
    // The offset keeps alternating over the stream (offsetParityBlock), so a
    // part of a block is processed as a block of its own, from its first frame.
    float* partInputs[2] = {inputs[0] + range.first, inputs[1] + range.first};
    float* partOutputs[2] = {outputs[0] + range.first, outputs[1] + range.first};
    const VstInt32 frames = range.count;
    beginBlock();
    dsp::CascadeInput input;
    takeCoefficients(input);
    startAtTargetGain(input);
    const VstInt32 offsetBlock = offsetParityBlock(frames);
    for (VstInt32 done = 0; done < frames;) {
        const VstInt32 run = nextRun(frames - done, input);
        runCascade(input, partInputs, partOutputs, dsp::FrameRange{done, run, offsetBlock}, replacing);
        done += run;
    }
}

void EqualizerEffect::startAtTargetGain(const dsp::CascadeInput& input) {
    // A fresh effect starts at the output gain it was set to, not gliding
    // there from 1: a host that sets Output before the first block hears
    // that level from the first frame. The smoothing step keeps a gain at
    // its target exactly.
    if (processedAFrame) return;
    cascade.currentGain = input.targetGain;
    processedAFrame = true;
}

VstInt32 EqualizerEffect::offsetParityBlock(VstInt32 sampleFrames) {
    // The cascade adds the offset on the frames i of a block for which
    // blockFrames - 1 - i is odd. Given a count of the parity of the frames
    // since the reset, it puts it on every even frame since the reset, as a
    // stream of even blocks has it: however the host cuts the same audio into
    // blocks, odd lengths included, it sounds the same.
    const bool oddBlock = sampleFrames % 2 != 0;
    const VstInt32 offsetBlock = oddBlock == oddFramesSinceReset ? sampleFrames : sampleFrames - 1;
    oddFramesSinceReset = oddFramesSinceReset != oddBlock;
    return offsetBlock;
}

void EqualizerEffect::beginBlock() {
    const std::thread::id self = std::this_thread::get_id();
    if (audioThread.load(std::memory_order_relaxed) != self) audioThread.store(self, std::memory_order_relaxed);
    if (resetPending.exchange(false, std::memory_order_acquire)) {
        cascade.clearHistories();
        reportCounter = 0;
        oddFramesSinceReset = false;
        bypassSettled = false;
    }
    bypassOn = getBypass();
    bypassFade = bypassFadeFrames(getSampleRate());
    if (!bypassSettled) {
        bypassPosition = bypassOn ? bypassFade : 0;
        bypassSettled = true;
    }
    if (bypassPosition > bypassFade) bypassPosition = bypassFade;  // the rate went down
}

VstInt32 EqualizerEffect::nextRun(VstInt32 left, dsp::CascadeInput& input) {
    if (reportCounter >= kReportInterval - 1) {
        // This frame is the 1000th since the last publication: publish
        // before its audio is computed.
        reportCounter = 0;
        setParameter(kParamLoudness, cascade.meter.getReading());
        takeCoefficients(input);
        const VstInt32 run = left < kReportInterval ? left : kReportInterval;
        reportCounter += run - 1;
        return run;
    }
    const VstInt32 untilReport = kReportInterval - 1 - reportCounter;
    const VstInt32 run = left < untilReport ? left : untilReport;
    reportCounter += run;
    return run;
}

void EqualizerEffect::runCascade(const dsp::CascadeInput& input, float** inputs, float** outputs, dsp::FrameRange range,
                                 bool replacing) {
    if (!bypassOn && bypassPosition == 0) {
        dsp::processCascade(cascadeKernel, cascade, input, inputs, outputs, range, replacing);
        return;
    }
    bypassRun(input, inputs, outputs, range, replacing);
}

// ---- bypass ------------------------------------------------------------------

VstInt32 EqualizerEffect::bypassFadeFrames(float sampleRate) {
    const double frames = std::round(kBypassFadeSeconds * static_cast<double>(sampleRate));
    return frames >= 1.0 ? static_cast<VstInt32>(frames) : 1;
}

void EqualizerEffect::setBypass(bool on) { bypassWanted.store(on, std::memory_order_relaxed); }

void EqualizerEffect::stepBypassFade() {
    if (bypassOn) {
        if (bypassPosition < bypassFade) ++bypassPosition;
    } else if (bypassPosition > 0) {
        --bypassPosition;
    }
}

void EqualizerEffect::bypassRun(const dsp::CascadeInput& input, float** inputs, float** outputs, dsp::FrameRange range,
                                bool replacing) {
    const VstInt32 end = range.first + range.count;
    const double length = bypassFade;
    for (VstInt32 first = range.first; first < end;) {
        if (!bypassOn && bypassPosition == 0) {
            // The fade back is over: the rest sounds as without the switch.
            dsp::processCascade(cascadeKernel, cascade, input, inputs, outputs,
                                dsp::FrameRange{first, end - first, range.blockFrames}, replacing);
            return;
        }
        VstInt32 count = end - first < kBypassChunk ? end - first : kBypassChunk;
        if (!bypassOn && bypassPosition < count) count = bypassPosition;
        // The cascade runs on as always, into `wet`; its frame j is frame
        // first + j of the host's block, where the denormal guard falls.
        const float* chunkInputs[2] = {inputs[0] + first, inputs[1] + first};
        float* wetOutputs[2] = {wet[0], wet[1]};
        const dsp::LevelMeter meter = cascade.meter;
        dsp::processCascade(cascadeKernel, cascade, input, chunkInputs, wetOutputs,
                            dsp::FrameRange{0, count, range.blockFrames - first}, true);
        // The meter reads what goes out, not what the cascade made.
        cascade.meter = meter;
        for (VstInt32 j = 0; j < count; ++j) {
            // The input's share of this frame, 0 (equalised) to 1 (the input),
            // a straight line over the fade: the two are alike enough that
            // their gains, not their powers, add up to one.
            const double share = bypassPosition / length;
            stepBypassFade();
            float mixed[2];
            for (int ch = 0; ch < 2; ++ch) {
                const float dry = inputs[ch][first + j];
                if (share >= 1.0)
                    mixed[ch] = dry;
                else if (share == 0.0)
                    mixed[ch] = wet[ch][j];
                else
                    mixed[ch] = static_cast<float>((1.0 - share) * static_cast<double>(wet[ch][j]) +
                                                   share * static_cast<double>(dry));
            }
            cascade.meter.feed(mixed[0]);
            cascade.meter.feed(mixed[1]);
            for (int ch = 0; ch < 2; ++ch) {
                float& out = outputs[ch][first + j];
                out = replacing ? mixed[ch] : static_cast<float>(static_cast<double>(out) + mixed[ch]);
            }
        }
        first += count;
    }
}

// ---- silence and tail --------------------------------------------------------

uint64_t EqualizerEffect::tailFrames() const {
    dsp::CoefficientSet set;
    coefficients.copyNewest(set);
    bool active[dsp::kBandSlots] = {};
    for (int b = 1; b <= dsp::kNumBands; ++b) active[b] = bandSwitch[b].load(std::memory_order_relaxed) != 0.0f;
    return dsp::cascadeRingFrames(set, active);
}

uint64_t EqualizerEffect::audioTailFrames() {
    dsp::CascadeInput input;
    takeCoefficients(input);
    return dsp::cascadeRingFrames(*input.coefficients, input.active);
}

void EqualizerEffect::skipSilentBlock(VstInt32 sampleFrames) {
    if (sampleFrames <= 0) return;
    beginBlock();
    dsp::CascadeInput input;
    takeCoefficients(input);
    startAtTargetGain(input);
    offsetParityBlock(sampleFrames);  // the frames skipped count as frames of the stream
    for (VstInt32 done = 0; done < sampleFrames;) {
        const VstInt32 run = nextRun(sampleFrames - done, input);
        dsp::passSilentFrames(cascade, input.targetGain, run);
        if (bypassOn)
            bypassPosition = bypassFade - bypassPosition < run ? bypassFade : bypassPosition + run;
        else
            bypassPosition = bypassPosition < run ? 0 : bypassPosition - run;
        done += run;
    }
}

void EqualizerEffect::suspend() { setParameter(kParamLoudness, 0.0f); }

void EqualizerEffect::resume() {
    resetPending.store(true, std::memory_order_release);
    computeCoefficients();
}

void EqualizerEffect::setSampleRate(float newRate) {
    // Written so that a NaN fails it too.
    if (!(newRate >= kMinSampleRate && newRate <= kMaxSampleRate)) return;
    AudioEffectX::setSampleRate(newRate);
}

void EqualizerEffect::setProgram(VstInt32 program) {
    AudioEffectX::setProgram(program);
    EqualizerProgram* record = currentProgramRecord();
    if (!record) return;
    for (VstInt32 index : kProgramOrder)
        if (const std::atomic<float>* stored = record->valueOf(paramRow(index))) setParameter(index, stored->load());
    computeCoefficients();
}

void EqualizerEffect::setProgramName(char* name) {
    EqualizerProgram* record = currentProgramRecord();
    if (!record || !name) return;
    // A host's program-name buffer holds kVstMaxProgNameLen bytes with the
    // terminator: keep every name that short so that no answer can overrun it.
    size_t length = 0;
    while (length < kVstMaxProgNameLen - 1 && name[length] != 0) ++length;
    std::memset(record->name, 0, sizeof record->name);
    std::memcpy(record->name, name, length);
}

void EqualizerEffect::getProgramName(char* name) {
    EqualizerProgram* record = currentProgramRecord();
    if (!record) {
        copyText(name, "", kVstMaxProgNameLen);
        return;
    }
    if (std::strcmp(record->name, "Init") == 0)
        std::snprintf(name, kVstMaxProgNameLen, "Init %d", static_cast<int>(getProgram()) + 1);
    else
        copyText(name, record->name, kVstMaxProgNameLen);
}

bool EqualizerEffect::getProgramNameIndexed(VstInt32 /*category*/, VstInt32 index, char* text) {
    if (!programs || index != 0) return false;
    copyText(text, programs[0].name, kVstMaxProgNameLen);
    return true;
}

void EqualizerEffect::getParameterLabel(VstInt32 index, char* label) {
    copyText(label, paramRow(index).vst2Label, kVstMaxParamStrLen);
}

void EqualizerEffect::getParameterDisplay(VstInt32 index, char* text) {
    if (!paramRow(index).vst2Display) return;
    float2string(getParameter(index), text, kVstMaxParamStrLen + 1);
}

void EqualizerEffect::getParameterName(VstInt32 index, char* text) {
    const ParamRow row = paramRow(index);
    if (!row.vst2Name) return;
    writeRowText(row.vst2Name, row.band, text, kVstMaxParamStrLen + 1);
}

bool EqualizerEffect::getVendorString(char* text) {
    copyText(text, kVendorName, kVstMaxVendorStrLen);
    return true;
}

bool EqualizerEffect::getProductString(char* text) {
    copyText(text, "1000", kVstMaxProductStrLen);
    return true;
}

}  // namespace shell
