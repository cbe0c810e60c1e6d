// The effect as a VST 3 plug-in: one object that is the component, its audio
// processor and its edit controller, whose two sides keep their values apart,
// as the format has it. The processor side drives one EqualizerEffect (no
// editor): its values come only from the parameter changes that travel with
// each block and from the component's state. The controller side drives a
// second one, with the editor, built as every format's entry builds it: it holds
// what the host tells the controller (setParamNormalized, its component
// state) and what the editor's knobs do, designs the curve the editor shows
// from those values (the design is pure), and learns the processor's
// Loudness readings. The processor's effect takes each block in the parts
// its parameter changes cut it into (processBlockPart), which sound, bit for
// bit, as one block does in the VST 2 build: both builds give the same audio
// for the same settings.
#pragma once

#include <atomic>
#include <vector>

#include "shell/EqualizerEffect.h"
#include "vst3/EditorView.h"
#include "vst3/ParameterTexts.h"
#include "vst3/SilenceGate.h"
#include "vst3/UnitList.h"
#include "vst3/component.h"
#include "vst3/controller.h"
#include "vst3/processor.h"

namespace vst3 {

class BlockAutomation;

// Builds the effect around the given host callback, with its editor or
// without one; null when it cannot.
using EffectBuilder = shell::EqualizerEffect* (*)(audioMasterCallback audioMaster, bool withEditor);

namespace detail {

// IComponent and IEditController both have setState and getState, with the
// same signature and different meanings: each side's pair gets a name here.
struct ComponentSide : IComponent {
    tresult VST3_CALL setState(IBStream* state) final { return loadState(state); }
    tresult VST3_CALL getState(IBStream* state) final { return saveState(state); }
    virtual tresult loadState(IBStream* state) = 0;
    virtual tresult saveState(IBStream* state) = 0;

protected:
    ~ComponentSide() = default;
};

struct ControllerSide : IEditController {
    tresult VST3_CALL setState(IBStream* state) final { return loadControllerState(state); }
    tresult VST3_CALL getState(IBStream* state) final { return saveControllerState(state); }
    virtual tresult loadControllerState(IBStream* state) = 0;
    virtual tresult saveControllerState(IBStream* state) = 0;

protected:
    ~ControllerSide() = default;
};

}  // namespace detail

class EqualizerComponent final : public detail::ComponentSide,
                                 public IAudioProcessor,
                                 public IProcessContextRequirements,
                                 public detail::ControllerSide,
                                 public UnitDirectory,
                                 private EditorViewObserver {
public:
    // A new component with one reference, or null when the effects cannot
    // be built.
    static EqualizerComponent* create(EffectBuilder build);

    EqualizerComponent(const EqualizerComponent&) = delete;
    EqualizerComponent& operator=(const EqualizerComponent&) = delete;

    // FUnknown
    tresult VST3_CALL queryInterface(const TUID interfaceId, void** object) override;
    uint32 VST3_CALL addRef() override;
    uint32 VST3_CALL release() override;

    // IPluginBase, one for both sides: the host initialises the object once,
    // or once for each side; either is fine.
    tresult VST3_CALL initialize(FUnknown* context) override;
    tresult VST3_CALL terminate() override;

    // IComponent
    tresult VST3_CALL getControllerClassId(TUID classId) override;
    tresult VST3_CALL setIoMode(IoMode mode) override;
    int32 VST3_CALL getBusCount(MediaType type, BusDirection direction) override;
    tresult VST3_CALL getBusInfo(MediaType type, BusDirection direction, int32 index, BusInfo& bus) override;
    tresult VST3_CALL getRoutingInfo(RoutingInfo& inInfo, RoutingInfo& outInfo) override;
    tresult VST3_CALL activateBus(MediaType type, BusDirection direction, int32 index, TBool state) override;
    tresult VST3_CALL setActive(TBool state) override;
    tresult loadState(IBStream* state) override;
    tresult saveState(IBStream* state) override;

    // IAudioProcessor. Samples come in 32 or 64 bits; the effect processes
    // floats, so 64-bit buffers are converted at the edges, in pieces of at
    // most the block length setupProcessing announced.
    tresult VST3_CALL setBusArrangements(SpeakerArrangement* inputs, int32 numIns, SpeakerArrangement* outputs,
                                         int32 numOuts) override;
    tresult VST3_CALL getBusArrangement(BusDirection direction, int32 index, SpeakerArrangement& arrangement) override;
    tresult VST3_CALL canProcessSampleSize(int32 symbolicSampleSize) override;
    uint32 VST3_CALL getLatencySamples() override { return 0; }
    tresult VST3_CALL setupProcessing(ProcessSetup& setup) override;
    tresult VST3_CALL setProcessing(TBool state) override;
    // The block's changes at their frames (BlockAutomation), the audio in
    // pieces between them, and each Loudness reading sent back at the frame
    // it was published at.
    tresult VST3_CALL process(ProcessData& data) override;
    // The frames the output goes on sounding after the input stops, for the
    // current setting (kInfiniteTail when it does not end).
    uint32 VST3_CALL getTailSamples() override;

    // IProcessContextRequirements: the equaliser needs no process context.
    uint32 VST3_CALL getProcessContextRequirements() override { return 0; }

    // IEditController
    tresult VST3_CALL setComponentState(IBStream* state) override;
    tresult loadControllerState(IBStream* state) override;
    tresult saveControllerState(IBStream* state) override;
    int32 VST3_CALL getParameterCount() override;
    tresult VST3_CALL getParameterInfo(int32 paramIndex, ParameterInfo& info) override;
    tresult VST3_CALL getParamStringByValue(ParamID id, ParamValue valueNormalized, String128 string) override;
    tresult VST3_CALL getParamValueByString(ParamID id, TChar* string, ParamValue& valueNormalized) override;
    ParamValue VST3_CALL normalizedParamToPlain(ParamID id, ParamValue valueNormalized) override;
    ParamValue VST3_CALL plainParamToNormalized(ParamID id, ParamValue plainValue) override;
    ParamValue VST3_CALL getParamNormalized(ParamID id) override;
    tresult VST3_CALL setParamNormalized(ParamID id, ParamValue value) override;
    tresult VST3_CALL setComponentHandler(IComponentHandler* handler) override;
    // A new view of the controller's editor for "editor", null for any other
    // name. The frame's run loop idles it, else the one the host context
    // offers.
    IPlugView* VST3_CALL createView(FIDString name) override;

    // The longest piece of 64-bit audio converted at once (a longer block
    // goes in pieces): kDefaultConversionFrames until setupProcessing gives
    // its block length, which is held to 1..kMaxConversionFrames.
    static constexpr int32 kDefaultConversionFrames = 1024;
    static constexpr int32 kMaxConversionFrames = 16384;

private:
    // A block's stereo buffers, of one sample size.
    struct Channels {
        Sample32* in32[2];
        Sample32* out32[2];
        Sample64* in64[2];
        Sample64* out64[2];
    };

    EqualizerComponent(shell::EqualizerEffect* processorSide, shell::EqualizerEffect* controllerSide);
    ~EqualizerComponent();

    // The effects' host: the controller's gestures go on to the host's
    // component handler, its editor's new sizes to the frame of the view
    // that shows it; the processor's effect has nothing to tell.
    static VstIntPtr VSTCALLBACK hostCallback(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value,
                                              void* ptr, float opt);
    VstIntPtr answerEffect(VstInt32 opcode, VstInt32 index, VstIntPtr value, float opt);

    tresult processBlock(ProcessData& data);
    // A block of silent input after the tail: its changes made, its frames
    // counted by the processor but not computed, its outputs exact zeros
    // flagged silent.
    void skipSilentBlock(ProcessData& data, BlockAutomation& automation, bool wide, int32 frames);
    // Frames [offset, offset + count) of a block of `frames` frames through
    // the processor.
    void processFrames(const Channels& channels, bool wide, int32 frames, int32 offset, int32 count);
    // Hands the processor's reading to the controller, and sends it to the
    // host at `offset` when it differs from what was sent last.
    void reportLoudness(IParameterChanges* changes, int32 offset);
    bool sizeConversion(int32 frames);
    tresult applyState(shell::EqualizerEffect& effect, IBStream* state);

    void viewGone(EditorView* view) override;
    // Before the effect (and its editor) goes: every view the host still has
    // closes the editor itself and from then on opens nothing.
    void forgetViews();

    std::atomic<uint32> references{1};
    // Both owned, closed through their dispatchers.
    shell::EqualizerEffect* processorEffect;   // what the host hears
    shell::EqualizerEffect* controllerEffect;  // what the host and the editor show
    FUnknown* hostContext = nullptr;
    IComponentHandler* componentHandler = nullptr;
    ParamValue sentLoudness = 0.0;  // audio thread: the Loudness the host has
    SilenceGate silence;            // audio thread
    // 64-bit audio as floats: two input and two output channels of
    // conversionFrames each. Sized by create and setupProcessing, used by
    // process.
    std::vector<float> conversion;
    int32 conversionFrames = 0;
    // The views the host holds, not held here: each one says when it goes.
    // User-interface thread, as are createView and the views' calls.
    std::vector<EditorView*> views;
};

}  // namespace vst3
