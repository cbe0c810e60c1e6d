// The equaliser as a VST 2 effect: parameters and program, the coefficient
// recompute and hand-over, and the processing entries.
#pragma once

#include <atomic>
#include <cstdint>
#include <thread>

#include "dsp/BandDesign.h"
#include "dsp/Cascade.h"
#include "dsp/CoefficientExchange.h"
#include "shell/EqualizerProgram.h"
#include "shell/ParameterTable.h"
#include "vst2/audioeffect.h"

namespace shell {

class EqualizerEffect : public AudioEffectX {
public:
    explicit EqualizerEffect(audioMasterCallback audioMaster);
    ~EqualizerEffect() override;

    void setParameter(VstInt32 index, float value) override;
    // The working value; Loudness clamped to 0..1, as a host takes every
    // value (the reading itself goes from below 0 to 10: loudnessReading).
    float getParameter(VstInt32 index) override;
    void process(float** inputs, float** outputs, VstInt32 sampleFrames) override;
    void processReplacing(float** inputs, float** outputs, VstInt32 sampleFrames) override;
    void setProgram(VstInt32 program) override;
    void setProgramName(char* name) override;
    void getProgramName(char* name) override;
    void getParameterLabel(VstInt32 index, char* label) override;
    void getParameterDisplay(VstInt32 index, char* text) override;
    void getParameterName(VstInt32 index, char* text) override;
    void suspend() override;
    void resume() override;
    // Takes a rate from kMinSampleRate to kMaxSampleRate; any other (not
    // finite, not positive, or far outside what audio uses) is a host's
    // mistake and leaves the previous rate, so the design stays sound.
    void setSampleRate(float newRate) override;
    bool getProgramNameIndexed(VstInt32 category, VstInt32 index, char* text) override;
    VstInt32 getPlugCategory() override { return kPlugCategEffect; }
    bool getVendorString(char* text) override;
    bool getProductString(char* text) override;

    // Loudness as the effect holds it, unclamped: the newest reading the
    // audio published (or a value a host set), which the editor's meter
    // takes (and holds within 0..1). Any thread.
    float loudnessReading() const { return loudness.load(std::memory_order_relaxed); }

    // Recomputes all ten coefficient sets from the working values and the
    // current sample rate and publishes them. Overlapping calls coalesce: one
    // arriving while another runs makes the running one go round again.
    void computeCoefficients();

    // Copies entries 1..10 of the newest complete coefficient set (entry 0 is
    // not written) and returns its generation. Any thread; never blocks the
    // audio thread.
    uint32_t getCoefficients(float* a0, float* a1, float* a2, float* b0, float* b1, float* b2) const;
    // The generation of the newest complete set: it changes with every set
    // published, so a reader holding an older one knows to copy again (a
    // setParameter that returned while another thread was designing has its
    // set published by that thread a little later).
    uint32_t coefficientGeneration() const { return coefficients.generation(); }

    // The processing loop behind both entries.
    void processBlock(float** inputs, float** outputs, VstInt32 sampleFrames, bool replacing);
    // Frames range.first .. range.first + range.count - 1 of a host's block
    // of range.blockFrames frames, replacing (`inputs` and `outputs` point at
    // the block's first frame). A block processed in such parts sounds, bit
    // for bit, as one processBlock over it, values changed between the parts
    // taking effect at their first frames: for a plug-in interface whose
    // values change inside a block. A range outside the block does nothing.
    void processBlockPart(float** inputs, float** outputs, const dsp::FrameRange& range);

    // setParameter calls made together, at one sample position, on one
    // thread (a plug-in interface that hands its changes over with the
    // audio): while a batch lives, that thread's setParameter stores its
    // value and leaves the design to the next block start, which designs
    // once for all of them. The values, and so the sound, are those of the
    // same calls made one by one; other threads' calls design as ever.
    class ChangeBatch {
    public:
        explicit ChangeBatch(EqualizerEffect& effect);
        ~ChangeBatch();
        ChangeBatch(const ChangeBatch&) = delete;
        ChangeBatch& operator=(const ChangeBatch&) = delete;

    private:
        EqualizerEffect& batched;
    };

    // How many frames the next processBlock computes before it publishes
    // Loudness (0: before its first frame). Audio thread.
    VstInt32 framesBeforeReport() const;
    // A reading another effect made (the one that processes, for an effect
    // that only holds what an editor shows) becomes this one's Loudness.
    // Atomics only: the audio thread hands its readings over this way.
    void takeReading(float reading) { loudness.store(reading, std::memory_order_relaxed); }

    // Bypass, for the formats that have a switch for it (VST 3's bypass
    // parameter, LV2's enabled port); the VST 2 effect has none. Any thread.
    // On, the output becomes the input; off, the equalised sound comes back.
    // Either way the change is a linear crossfade of kBypassFadeSeconds, and
    // the cascade keeps running under a bypass, so that coming back finds it
    // where it would be; the meter reads what goes out. Off, once the fade
    // back is over (and always when never bypassed), the output is bit for
    // bit what it is without the switch. Until the first block after the
    // effect is made or resumed the output takes the switch at once.
    void setBypass(bool on);
    bool getBypass() const { return bypassWanted.load(std::memory_order_relaxed); }

    // Frames the output goes on sounding after the input stops, as the
    // coefficient set and the band switches give it (dsp/RingTail.h);
    // dsp::kEndlessRing when it does not end. tailFrames: any thread but the
    // audio thread, from the newest set; audioTailFrames: the audio thread,
    // from the set its blocks take, without waiting on a recompute.
    uint64_t tailFrames() const;
    uint64_t audioTailFrames();

    // A block whose input is silent and whose output is known to be silent
    // too (the tail has run out): the outputs are not touched and nothing is
    // computed, but the block counts as processed: the meter falls and the
    // output gain's smoothing moves on as on silence, Loudness is published
    // on its schedule, a bypass fade moves on, and the cascade's histories
    // are cleared, so that the next processed block starts as from silence.
    // Audio thread.
    void skipSilentBlock(VstInt32 sampleFrames);

    // Whether the program record could be allocated.
    bool hasProgram() const { return programs != nullptr; }

    // State of the audio side, for tests and tools on the audio thread.
    const dsp::CascadeState& cascadeState() const { return cascade; }
    VstInt32 getReportCounter() const { return reportCounter; }
    float getTargetGain() const { return targetGain.load(std::memory_order_relaxed); }

    // Frames between two Loudness publications.
    static constexpr VstInt32 kReportInterval = 1000;

    // How long a bypass fade takes, in seconds, and so in frames at a rate.
    static constexpr double kBypassFadeSeconds = 0.005;
    static VstInt32 bypassFadeFrames(float sampleRate);

    // The sample rates taken from the host, in Hz, both included: 768 kHz is
    // the highest rate audio interfaces run at, and above it the float design
    // of a 0 dB band at the lowest frequencies is no longer flat.
    static constexpr float kMinSampleRate = 1000.0f;
    static constexpr float kMaxSampleRate = 768000.0f;

protected:
    // Runs on the designing thread between designing a set and publishing
    // it. Tests hold a design in progress here to see what other threads
    // meanwhile read.
    virtual void publishing() {}

private:
    EqualizerProgram* currentProgramRecord();
    // The working value of the parameter of this row; null for one without storage.
    std::atomic<float>* workingValue(const ParamRow& row);
    // Where each kind's working value is (kWorkingFields, in ParamKind's
    // order): the band kinds' arrays by band, the others alone; neither for
    // a kind without storage (the rows say which have it).
    struct WorkingField {
        std::atomic<float> (EqualizerEffect::*bands)[dsp::kBandSlots];
        std::atomic<float> EqualizerEffect::*single;
    };
    static const WorkingField kWorkingFields[];
    void runRecompute(bool bounded);
    void takeCoefficients(dsp::CascadeInput& input);
    // What every block does first, processed or skipped: it notes the audio
    // thread, takes a reset that resume asked for, and settles the bypass.
    void beginBlock();
    // The frames to the next Loudness publication, at most `left`, and the
    // publication first when it is due: the schedule both kinds of block keep.
    VstInt32 nextRun(VstInt32 left, dsp::CascadeInput& input);
    // Before the first frame the effect makes, the smoothed gain takes its
    // target at once; from then on it glides.
    void startAtTargetGain(const dsp::CascadeInput& input);
    // The block length to give the cascade for a block of `sampleFrames`, so
    // that the denormal guard's offset keeps alternating across blocks; counts
    // the block's frames into the stream's parity.
    VstInt32 offsetParityBlock(VstInt32 sampleFrames);
    // One run of frames through the cascade: directly when the bypass is off
    // and still, else through bypassRun.
    void runCascade(const dsp::CascadeInput& input, float** inputs, float** outputs, dsp::FrameRange range,
                    bool replacing);
    void bypassRun(const dsp::CascadeInput& input, float** inputs, float** outputs, dsp::FrameRange range,
                   bool replacing);
    // One step of the bypass fade towards where the switch stands.
    void stepBypassFade();
    void processRange(float** inputs, float** outputs, const dsp::FrameRange& range, bool replacing);

    EqualizerProgram* programs = nullptr;  // one record per program, owned

    // Working values, at their rows' defaults from construction; each
    // setParameter stores only its own index.
    std::atomic<float> gain[dsp::kBandSlots];
    std::atomic<float> width[dsp::kBandSlots];
    std::atomic<float> freq[dsp::kBandSlots];
    std::atomic<float> outgain{0.0f};
    std::atomic<float> reserved{0.0f};
    std::atomic<float> loudness{0.0f};
    std::atomic<float> bandSwitch[dsp::kBandSlots];

    dsp::CoefficientExchange coefficients;
    dsp::BandDesignCache design;  // used only by the thread holding kRunning
    dsp::CascadeState cascade;    // audio thread only
    // The fastest cascade kernel this processor runs, chosen once.
    const dsp::CascadeKernel& cascadeKernel = dsp::fastestCascadeKernel();
    VstInt32 reportCounter = 0;  // audio thread only: frames towards the next publication
    // Audio thread only: whether the frames since the audio state was last
    // reset are an odd number, so that the denormal guard's offset goes on
    // alternating from one block to the next (processBlock).
    bool oddFramesSinceReset = false;
    // Audio thread only: a frame has been processed since the effect was
    // made. Until then the smoothed gain stands at its target.
    bool processedAFrame = false;

    std::atomic<float> targetGain{1.0f};  // linear output-gain target

    // Recompute coalescing: kRunning while a thread designs, kDirty when a
    // request has come since the running design read the working values.
    static constexpr unsigned kRunning = 1, kDirty = 2;
    std::atomic<unsigned> recomputeState{0};
    std::atomic<std::thread::id> audioThread{};

    // Bypass: the switch (any thread), and on the audio thread where the fade
    // stands, in frames from 0 (the equalised output) to the fade's length
    // (the input), and whether a block has settled it since the effect was
    // made or resumed.
    std::atomic<bool> bypassWanted{false};
    VstInt32 bypassPosition = 0;
    bool bypassSettled = false;
    bool bypassOn = false;    // the switch as this block found it
    VstInt32 bypassFade = 1;  // the fade's length at this block's rate
    // Frames of a bypassed run go through the cascade in pieces of this many,
    // into `wet`, so that the input stays to be mixed in (a host's outputs
    // may be its inputs).
    static constexpr VstInt32 kBypassChunk = 256;
    float wet[2][kBypassChunk] = {};
    std::atomic<std::thread::id> batchThread{};  // the thread whose ChangeBatch lives, if any
    bool batchChanged = false;                   // that thread only: a value changed in its batch
    std::atomic<bool> resetPending{false};       // resume asked for a reset of the audio state
};

}  // namespace shell
