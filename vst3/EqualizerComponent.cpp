#include "vst3/EqualizerComponent.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>

#include "vst3/BlockAutomation.h"
#include "vst3/EffectValues.h"
#include "vst3/Guarded.h"
#include "vst3/ParameterTexts.h"
#include "vst3/StateRecord.h"
#include "vst3/strings.h"
#include "vst3/view.h"

namespace vst3 {

namespace {

// The channel tables of a stereo block in its sample size; false when the
// block has no usable stereo bus each way.
template <typename Sample>
bool stereoPair(const ProcessData& data, Sample** AudioBusBuffers::*buffers, Sample* (&inputs)[2],
                Sample* (&outputs)[2]) {
    if (data.numInputs < 1 || data.numOutputs < 1 || !data.inputs || !data.outputs) return false;
    const AudioBusBuffers& in = data.inputs[0];
    const AudioBusBuffers& out = data.outputs[0];
    if (in.numChannels < 2 || out.numChannels < 2 || !(in.*buffers) || !(out.*buffers)) return false;
    for (int channel = 0; channel < 2; ++channel) {
        inputs[channel] = (in.*buffers)[channel];
        outputs[channel] = (out.*buffers)[channel];
        if (!inputs[channel] || !outputs[channel]) return false;
    }
    return true;
}

// A block the effect cannot take (no input, one channel, a missing buffer)
// leaves silence in every output buffer there is, and the effect as it was.
template <typename Sample>
void silenceOutputs(ProcessData& data, Sample** AudioBusBuffers::*buffers) {
    if (!data.outputs) return;
    for (int32 bus = 0; bus < data.numOutputs; ++bus) {
        AudioBusBuffers& out = data.outputs[bus];
        if (!(out.*buffers)) continue;
        for (int32 channel = 0; channel < out.numChannels; ++channel) {
            if (Sample* samples = (out.*buffers)[channel]) std::fill(samples, samples + data.numSamples, Sample{0});
        }
        if (out.numChannels > 0)
            out.silenceFlags = out.numChannels >= 64 ? ~uint64{0} : (uint64{1} << out.numChannels) - 1;
    }
}

void closeEffect(shell::EqualizerEffect* effect) {
    if (effect) effect->dispatcher(effClose, 0, 0, nullptr, 0.0f);
}

}  // namespace

EqualizerComponent* EqualizerComponent::create(EffectBuilder build) {
    if (!build) return nullptr;
    shell::EqualizerEffect* processorSide = build(&hostCallback, false);
    shell::EqualizerEffect* controllerSide = processorSide ? build(&hostCallback, true) : nullptr;
    EqualizerComponent* component =
        controllerSide ? new (std::nothrow) EqualizerComponent(processorSide, controllerSide) : nullptr;
    if (!component) {
        closeEffect(processorSide);
        closeEffect(controllerSide);
        return nullptr;
    }
    if (!component->sizeConversion(kDefaultConversionFrames)) {
        component->release();
        return nullptr;
    }
    return component;
}

EqualizerComponent::EqualizerComponent(shell::EqualizerEffect* processorSide, shell::EqualizerEffect* controllerSide)
    : processorEffect(processorSide), controllerEffect(controllerSide) {
    // From here on the controller's calls to its host reach this object.
    controllerEffect->getAeffect()->user = this;
}

EqualizerComponent::~EqualizerComponent() {
    terminate();
    guarded([&] { forgetViews(); });
    closeEffect(processorEffect);
    closeEffect(controllerEffect);
}

tresult VST3_CALL EqualizerComponent::queryInterface(const TUID interfaceId, void** object) {
    if (!object) return kInvalidArgument;
    if (uidEquals(interfaceId, FUnknown::iid) || uidEquals(interfaceId, IPluginBase::iid) ||
        uidEquals(interfaceId, IComponent::iid)) {
        *object = static_cast<IComponent*>(this);
    } else if (uidEquals(interfaceId, IAudioProcessor::iid)) {
        *object = static_cast<IAudioProcessor*>(this);
    } else if (uidEquals(interfaceId, IProcessContextRequirements::iid)) {
        *object = static_cast<IProcessContextRequirements*>(this);
    } else if (uidEquals(interfaceId, IEditController::iid)) {
        *object = static_cast<IEditController*>(this);
    } else if (uidEquals(interfaceId, IUnitInfo::iid)) {
        *object = static_cast<IUnitInfo*>(this);
    } else {
        *object = nullptr;
        return kNoInterface;
    }
    addRef();
    return kResultOk;
}

uint32 VST3_CALL EqualizerComponent::addRef() { return references.fetch_add(1, std::memory_order_relaxed) + 1; }

uint32 VST3_CALL EqualizerComponent::release() {
    const uint32 left = references.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (left == 0) delete this;
    return left;
}

tresult VST3_CALL EqualizerComponent::initialize(FUnknown* context) {
    // A host that initialises each side keeps the context it gave first.
    if (hostContext || !context) return kResultOk;
    hostContext = context;
    hostContext->addRef();
    return kResultOk;
}

tresult VST3_CALL EqualizerComponent::terminate() {
    if (componentHandler) componentHandler->release();
    componentHandler = nullptr;
    if (hostContext) hostContext->release();
    hostContext = nullptr;
    return kResultOk;
}

// ---- the effects' host -------------------------------------------------------

VstIntPtr VSTCALLBACK EqualizerComponent::hostCallback(AEffect* effect, VstInt32 opcode, VstInt32 index,
                                                       VstIntPtr value, void* /*ptr*/, float opt) {
    // Only the controller's effect is routed, once it is handed over; the
    // processor's has nothing to tell, and neither asks anything else.
    auto* self = effect ? static_cast<EqualizerComponent*>(effect->user) : nullptr;
    return self ? self->answerEffect(opcode, index, value, opt) : 0;
}

VstIntPtr EqualizerComponent::answerEffect(VstInt32 opcode, VstInt32 index, VstIntPtr value, float opt) {
    // The editor took a new size (a new scale): the view that shows it asks
    // its frame. The host may let the component go from inside, so nothing
    // here is touched after.
    if (opcode == audioMasterSizeWindow) {
        // The editor's sizes are ERect's 16-bit ones.
        if (value <= 0 || value > INT16_MAX) return 0;
        for (EditorView* view : views)
            if (view->showsEditor()) return view->editorResized(index, static_cast<int32>(value)) ? 1 : 0;
        return 0;
    }
    if (!componentHandler || index < 0) return 0;
    const auto id = static_cast<ParamID>(index);
    switch (opcode) {
        case audioMasterAutomate:
            return componentHandler->performEdit(id, opt) == kResultOk ? 1 : 0;
        case audioMasterBeginEdit:
            return componentHandler->beginEdit(id) == kResultOk ? 1 : 0;
        case audioMasterEndEdit:
            return componentHandler->endEdit(id) == kResultOk ? 1 : 0;
        default:
            return 0;
    }
}

// ---- IComponent --------------------------------------------------------------

tresult VST3_CALL EqualizerComponent::getControllerClassId(TUID /*classId*/) {
    return kResultFalse;  // this object is its own controller
}

tresult VST3_CALL EqualizerComponent::setIoMode(IoMode /*mode*/) { return kResultOk; }

int32 VST3_CALL EqualizerComponent::getBusCount(MediaType type, BusDirection direction) {
    return type == kAudio && (direction == kInput || direction == kOutput) ? 1 : 0;
}

tresult VST3_CALL EqualizerComponent::getBusInfo(MediaType type, BusDirection direction, int32 index, BusInfo& bus) {
    if (type != kAudio || index != 0 || (direction != kInput && direction != kOutput)) return kInvalidArgument;
    bus.mediaType = kAudio;
    bus.direction = direction;
    bus.channelCount = 2;
    copyToString(bus.name, direction == kInput ? "Stereo In" : "Stereo Out");
    bus.busType = kMain;
    bus.flags = BusInfo::kDefaultActive;
    return kResultOk;
}

tresult VST3_CALL EqualizerComponent::getRoutingInfo(RoutingInfo& /*inInfo*/, RoutingInfo& /*outInfo*/) {
    return kNotImplemented;
}

tresult VST3_CALL EqualizerComponent::activateBus(MediaType type, BusDirection direction, int32 index,
                                                  TBool /*state*/) {
    return getBusCount(type, direction) > index && index >= 0 ? kResultOk : kInvalidArgument;
}

tresult VST3_CALL EqualizerComponent::setActive(TBool state) {
    return guarded(kInternalError, [&] {
        if (state) {
            processorEffect->resume();
        } else {
            processorEffect->suspend();
            controllerEffect->takeReading(processorEffect->getParameter(shell::kParamLoudness));
        }
        return kResultOk;
    });
}

// The component's state is the processor's: what the host hears.
tresult EqualizerComponent::loadState(IBStream* state) {
    return guarded(kInternalError, [&] { return applyState(*processorEffect, state); });
}

tresult EqualizerComponent::saveState(IBStream* state) {
    if (!state) return kInvalidArgument;
    return guarded(kInternalError, [&] {
        float values[kStateValueCount];
        for (int32 i = 0; i < kStateValueCount; ++i) values[i] = effectValueOf(*processorEffect, stateParameterId(i));
        return writeState(*state, values) ? kResultOk : kResultFalse;
    });
}

tresult EqualizerComponent::applyState(shell::EqualizerEffect& effect, IBStream* state) {
    if (!state) return kInvalidArgument;
    float values[kStateValueCount];
    if (!readState(*state, values)) return kResultFalse;
    for (int32 i = 0; i < kStateValueCount; ++i) {
        const ParamID id = stateParameterId(i);
        setEffectValue(effect, id, effectValue(id, values[i]));
    }
    return kResultOk;
}

// ---- IAudioProcessor ---------------------------------------------------------

tresult VST3_CALL EqualizerComponent::setBusArrangements(SpeakerArrangement* inputs, int32 numIns,
                                                         SpeakerArrangement* outputs, int32 numOuts) {
    if (numIns != 1 || numOuts != 1 || !inputs || !outputs) return kResultFalse;
    return inputs[0] == kStereo && outputs[0] == kStereo ? kResultOk : kResultFalse;
}

tresult VST3_CALL EqualizerComponent::getBusArrangement(BusDirection direction, int32 index,
                                                        SpeakerArrangement& arrangement) {
    if (index != 0 || (direction != kInput && direction != kOutput)) return kInvalidArgument;
    arrangement = kStereo;
    return kResultOk;
}

tresult VST3_CALL EqualizerComponent::canProcessSampleSize(int32 symbolicSampleSize) {
    return symbolicSampleSize == kSample32 || symbolicSampleSize == kSample64 ? kResultTrue : kResultFalse;
}

tresult VST3_CALL EqualizerComponent::setupProcessing(ProcessSetup& setup) {
    if (setup.symbolicSampleSize != kSample32 && setup.symbolicSampleSize != kSample64) return kResultFalse;
    return guarded(kInternalError, [&] {
        // The effect keeps its previous rate for one it does not take; a
        // double beyond the float range is no rate either.
        const double requested = setup.sampleRate;
        const float rate = std::fabs(requested) <= FLT_MAX ? static_cast<float>(requested) : NAN;
        processorEffect->setSampleRate(rate);
        if (processorEffect->getSampleRate() != rate) return kResultFalse;
        processorEffect->setBlockSize(setup.maxSamplesPerBlock);
        // The curve the editor shows is designed for the same rate.
        controllerEffect->setSampleRate(rate);
        controllerEffect->setBlockSize(setup.maxSamplesPerBlock);
        controllerEffect->computeCoefficients();
        const int32 frames = std::clamp(setup.maxSamplesPerBlock, 1, kMaxConversionFrames);
        return sizeConversion(frames) ? kResultOk : kOutOfMemory;
    });
}

bool EqualizerComponent::sizeConversion(int32 frames) {
    if (frames == conversionFrames) return true;
    try {
        conversion.assign(4 * static_cast<size_t>(frames), 0.0f);
    } catch (...) {
        return false;  // the previous buffers stay
    }
    conversionFrames = frames;
    return true;
}

tresult VST3_CALL EqualizerComponent::setProcessing(TBool /*state*/) { return kResultOk; }

tresult VST3_CALL EqualizerComponent::process(ProcessData& data) {
    return guarded(kInternalError, [&] { return processBlock(data); });
}

tresult EqualizerComponent::processBlock(ProcessData& data) {
    const int32 frames = std::max(data.numSamples, 0);
    BlockAutomation automation(data.inputParameterChanges, frames, *processorEffect);
    const bool wide = data.symbolicSampleSize == kSample64;
    Channels channels{};
    const bool usable = wide ? stereoPair(data, &AudioBusBuffers::channelBuffers64, channels.in64, channels.out64)
                             : stereoPair(data, &AudioBusBuffers::channelBuffers32, channels.in32, channels.out32);
    if (frames == 0 || !usable || (!wide && data.symbolicSampleSize != kSample32)) {
        // The changes count also without audio (a host's flush): the last
        // value of each queue.
        {
            shell::EqualizerEffect::ChangeBatch batch(*processorEffect);
            automation.changeToLastValues();
        }
        // No block start follows to design the batch: what the processor
        // holds (its tail among it) is designed now.
        processorEffect->computeCoefficients();
        reportLoudness(data.outputParameterChanges, 0);
        if (!wide && data.symbolicSampleSize != kSample32) return kInvalidArgument;
        if (frames > 0) {
            if (wide)
                silenceOutputs(data, &AudioBusBuffers::channelBuffers64);
            else
                silenceOutputs(data, &AudioBusBuffers::channelBuffers32);
        }
        return kResultOk;
    }

    if (silence.skips((data.inputs[0].silenceFlags & 3) == 3, frames, *processorEffect)) {
        skipSilentBlock(data, automation, wide, frames);
        return kResultOk;
    }

    // The block in pieces: each starts where a value changes, where the
    // effect publishes Loudness (so that the reading goes out at its frame),
    // or where a converted piece ends. The effect sounds the same in any
    // pieces, as in a VST 2 host's shorter blocks.
    for (int32 frame = 0; frame < frames;) {
        if (automation.changesAt(frame)) {
            shell::EqualizerEffect::ChangeBatch batch(*processorEffect);
            automation.changeAt(frame);
        }
        const int32 untilReport = processorEffect->framesBeforeReport();
        const bool publishes = untilReport == 0;
        int64 end = std::min(int64{automation.nextChange()},
                             int64{frame} + (publishes ? shell::EqualizerEffect::kReportInterval : untilReport));
        if (wide) end = std::min(end, int64{frame} + conversionFrames);
        end = std::min(end, int64{frames});
        processFrames(channels, wide, frames, frame, static_cast<int32>(end) - frame);
        // A reading the host has not heard (after a suspend) goes out at
        // the block's first frame.
        if (publishes || frame == 0) reportLoudness(data.outputParameterChanges, frame);
        frame = static_cast<int32>(end);
    }
    data.outputs[0].silenceFlags = 0;
    return kResultOk;
}

void EqualizerComponent::skipSilentBlock(ProcessData& data, BlockAutomation& automation, bool wide, int32 frames) {
    // Silence in, silence out: the values are where the block leaves them,
    // and the frames are counted, not computed.
    {
        shell::EqualizerEffect::ChangeBatch batch(*processorEffect);
        automation.changeToLastValues();
    }
    // The last reading the skip publishes goes out at its frame.
    const int32 untilReport = processorEffect->framesBeforeReport();
    const int32 interval = shell::EqualizerEffect::kReportInterval;
    const int32 reportAt = untilReport < frames ? untilReport + (frames - 1 - untilReport) / interval * interval : 0;
    processorEffect->skipSilentBlock(frames);
    if (wide)
        silenceOutputs(data, &AudioBusBuffers::channelBuffers64);
    else
        silenceOutputs(data, &AudioBusBuffers::channelBuffers32);
    reportLoudness(data.outputParameterChanges, reportAt);
}

uint32 VST3_CALL EqualizerComponent::getTailSamples() {
    return guarded(uint32{0}, [&] {
        const uint64 frames = processorEffect->tailFrames();
        return frames < kInfiniteTail ? static_cast<uint32>(frames) : kInfiniteTail;
    });
}

void EqualizerComponent::processFrames(const Channels& channels, bool wide, int32 frames, int32 offset, int32 count) {
    if (!wide) {
        float* inputs[2] = {channels.in32[0], channels.in32[1]};
        float* outputs[2] = {channels.out32[0], channels.out32[1]};
        processorEffect->processBlockPart(inputs, outputs, dsp::FrameRange{offset, count, frames});
        return;
    }
    float* inputs[2] = {conversion.data(), conversion.data() + conversionFrames};
    float* outputs[2] = {conversion.data() + 2 * conversionFrames, conversion.data() + 3 * conversionFrames};
    // The whole input first: the host may hand the same buffers both ways.
    for (int channel = 0; channel < 2; ++channel)
        for (int32 i = 0; i < count; ++i) inputs[channel][i] = static_cast<float>(channels.in64[channel][offset + i]);
    // The converted piece stands for the block from `offset` on.
    processorEffect->processBlockPart(inputs, outputs, dsp::FrameRange{0, count, frames - offset});
    for (int channel = 0; channel < 2; ++channel)
        for (int32 i = 0; i < count; ++i) channels.out64[channel][offset + i] = outputs[channel][i];
}

void EqualizerComponent::reportLoudness(IParameterChanges* changes, int32 offset) {
    const float reading = processorEffect->getParameter(shell::kParamLoudness);
    controllerEffect->takeReading(reading);
    const ParamValue loudness = hostValue(shell::kParamLoudness, reading);
    if (loudness == sentLoudness || !changes) return;
    int32 index = 0;
    int32 point = 0;
    IParamValueQueue* queue = changes->addParameterData(shell::kParamLoudness, index);
    if (queue && queue->addPoint(offset, loudness, point) == kResultOk) sentLoudness = loudness;
}

// ---- IEditController ---------------------------------------------------------

tresult VST3_CALL EqualizerComponent::setComponentState(IBStream* state) {
    // What the controller shows; the processor has the record from setState.
    return guarded(kInternalError, [&] { return applyState(*controllerEffect, state); });
}

// The controller saves nothing of its own: every setting is in the
// component's state.
tresult EqualizerComponent::loadControllerState(IBStream* /*state*/) { return kResultOk; }
tresult EqualizerComponent::saveControllerState(IBStream* /*state*/) { return kResultOk; }

int32 VST3_CALL EqualizerComponent::getParameterCount() { return shownParameterCount(); }

tresult VST3_CALL EqualizerComponent::getParameterInfo(int32 paramIndex, ParameterInfo& info) {
    ParamID id = 0;
    if (!shownParameterId(paramIndex, id)) return kInvalidArgument;
    return describeParameter(id, info) ? kResultOk : kInvalidArgument;
}

tresult VST3_CALL EqualizerComponent::getParamStringByValue(ParamID id, ParamValue valueNormalized, String128 string) {
    if (!string) return kInvalidArgument;
    return guarded(kOutOfMemory, [&]() -> tresult {
        std::string text;
        if (!textOfValue(id, valueNormalized, text)) return kInvalidArgument;
        copyToString(string, 128, text.c_str());
        return kResultOk;
    });
}

tresult VST3_CALL EqualizerComponent::getParamValueByString(ParamID id, TChar* string, ParamValue& valueNormalized) {
    if (!string) return kInvalidArgument;
    return guarded(kOutOfMemory, [&]() -> tresult {
        ParamValue value = 0.0;
        if (!valueOfText(id, toUtf8(string, 128), value)) return kResultFalse;
        valueNormalized = value;
        return kResultOk;
    });
}

ParamValue VST3_CALL EqualizerComponent::normalizedParamToPlain(ParamID id, ParamValue valueNormalized) {
    return plainOfValue(id, valueNormalized);
}

ParamValue VST3_CALL EqualizerComponent::plainParamToNormalized(ParamID id, ParamValue plainValue) {
    return valueOfPlain(id, plainValue);
}

ParamValue VST3_CALL EqualizerComponent::getParamNormalized(ParamID id) {
    if (!isShown(id)) return 0.0;
    return hostValue(id, effectValueOf(*controllerEffect, id));
}

tresult VST3_CALL EqualizerComponent::setParamNormalized(ParamID id, ParamValue value) {
    if (!isShown(id) || std::isnan(value)) return kInvalidArgument;
    if (isReadOnly(id)) return kResultFalse;
    // What the controller shows, not what the processor plays: the host
    // sends the processor its values with the blocks. The effect's own
    // setter, not an automated one: the host made this change, so nothing
    // goes back to it.
    return guarded(kInternalError, [&] {
        setEffectValue(*controllerEffect, id, effectValue(id, value));
        return kResultOk;
    });
}

tresult VST3_CALL EqualizerComponent::setComponentHandler(IComponentHandler* handler) {
    if (handler == componentHandler) return kResultOk;
    if (handler) handler->addRef();
    if (componentHandler) componentHandler->release();
    componentHandler = handler;
    return kResultOk;
}

IPlugView* VST3_CALL EqualizerComponent::createView(FIDString name) {
    if (!name || std::strcmp(name, kViewTypeEditor) != 0) return nullptr;
    AEffEditor* editor = controllerEffect->getEditor();
    if (!editor) return nullptr;
    // The context's run loop, for a host whose frame offers none.
    void* found = nullptr;
    IRunLoop* contextRunLoop = nullptr;
    if (hostContext && hostContext->queryInterface(IRunLoop::iid.bytes(), &found) == kResultOk)
        contextRunLoop = static_cast<IRunLoop*>(found);
    auto* view = new (std::nothrow) EditorView(editor, contextRunLoop);
    if (contextRunLoop) contextRunLoop->release();  // the view holds its own reference
    if (!view) return nullptr;
    try {
        views.push_back(view);
    } catch (...) {
        view->release();  // a view the component could not take back is no view to hand out
        return nullptr;
    }
    view->setObserver(this);
    return view;
}

void EqualizerComponent::viewGone(EditorView* view) {
    for (auto it = views.begin(); it != views.end(); ++it) {
        if (*it == view) {
            views.erase(it);
            return;
        }
    }
}

void EqualizerComponent::forgetViews() {
    for (EditorView* view : views) {
        view->setObserver(nullptr);
        view->forgetEditor();
    }
    views.clear();
}

}  // namespace vst3
