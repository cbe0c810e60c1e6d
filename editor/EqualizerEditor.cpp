#include "editor/EqualizerEditor.h"

#include <cstring>
#include <new>
#include <string>

#include "editor/CCurveDisplay.h"
#include "editor/EditorLayout.h"
#include "editor/ResponseCurve.h"
#include "shell/EqualizerEffect.h"
#include "shell/ParameterTable.h"
#include "shell/ParameterValues.h"
#include "toolkit/CAnimKnob.h"
#include "toolkit/CBitmap.h"
#include "toolkit/CFrame.h"
#include "toolkit/CParamDisplay.h"
#include "toolkit/CVuMeter.h"
#include "toolkit/GlyphAtlas.h"

namespace editor {

namespace {

constexpr uint64_t bit(VstInt32 index) { return uint64_t{1} << index; }

// Whether a change of the index moves controls or recomputes the curve.
bool followsInEditor(VstInt32 index) { return shell::paramRow(index).editor != shell::EditorUpdate::none; }

// Whether the index has a place in the editor's arrays of controls.
constexpr bool hasControls(VstInt32 index) { return index >= 0 && index < shell::kNumParams; }

constexpr bool everyControlHasAnIndex() {
    for (const ViewRow& row : kViews)
        if ((row.kind == ViewKind::knob || row.kind == ViewKind::readout) && !hasControls(row.param)) return false;
    return true;
}
static_assert(everyControlHasAnIndex(), "every knob and read-out of the layout shows one of the effect's indices");

CRect rectOf(const Place& p) { return CRect(p.left, p.top, p.right, p.bottom); }

// The read-outs' face at each scale, loaded once for every editor of the
// module and kept until it is unloaded. An unusable face draws no text;
// nothing is printed.
struct ReadoutFaces {
    GlyphAtlas atScale[kDisplayScaleCount];
};
const ReadoutFaces& readoutFaces() {
    static const ReadoutFaces faces = [] {
        ReadoutFaces loaded;
        std::string error;
        for (DisplayScale s : kDisplayScales)
            loaded.atScale[scaling::indexOf(s)].loadResources(
                scaling::resourceFor(resources::kReadoutFaceCoverages, s),
                scaling::resourceFor(resources::kReadoutFaceMetricsTexts, s), error);
        return loaded;
    }();
    return faces;
}

}  // namespace

EqualizerEditor::EqualizerEditor(shell::EqualizerEffect* owner) : AEffGUIEditor(owner), equalizer(owner) {
    backgroundBitmap = new (std::nothrow) CBitmap(resources::kBackgroundImages);
    rect.top = 0;
    rect.left = 0;
    rect.bottom = static_cast<VstInt16>(backgroundBitmap ? backgroundBitmap->getHeight() : 0);
    rect.right = static_cast<VstInt16>(backgroundBitmap ? backgroundBitmap->getWidth() : 0);
}

EqualizerEditor::~EqualizerEditor() {
    if (isEditorOpen() || frame) close();
    if (backgroundBitmap) backgroundBitmap->forget();
    backgroundBitmap = nullptr;
}

bool EqualizerEditor::open(void* parent) {
    editorSampleRate = equalizer->getSampleRate();
    // Closes a window still open (some hosts open twice without a close).
    if (!AEffGUIEditor::open(parent)) return false;
    // The controls show what is read from here on; a change another thread
    // makes meanwhile is recorded again and reaches them at the first idle.
    pendingChanges.exchange(0, std::memory_order_acquire);
    loadBitmaps();
    if (!createFrame(parent)) {
        close();
        return false;
    }
    addViews();
    computeCurve();
    isOpen.store(true, std::memory_order_release);
    return true;
}

void EqualizerEditor::loadBitmaps() {
    for (int i = 0; i < 4; ++i) knobBitmap[i] = new (std::nothrow) CBitmap(kKnobImageSets[i]);
    meterOnBitmap = new (std::nothrow) CBitmap(resources::kMeterOnImages);
    meterOffBitmap = new (std::nothrow) CBitmap(resources::kMeterOffImages);
}

bool EqualizerEditor::createFrame(void* parent) {
    const int32_t width = backgroundBitmap ? backgroundBitmap->getWidth() : 0;
    const int32_t height = backgroundBitmap ? backgroundBitmap->getHeight() : 0;
    frame = new (std::nothrow) CFrame(CRect(0, 0, width, height), parent, this);
    if (!frame || (parent && !frame->isOpen())) return false;
    frame->setBackground(backgroundBitmap);
    for (DisplayScale s : kDisplayScales)
        frame->getDrawContext()->setFace(&readoutFaces().atScale[scaling::indexOf(s)], s);
    return true;
}

void EqualizerEditor::addViews() {
    const int32_t knobHeight = knobBitmap[0] ? knobBitmap[0]->getHeight() / kKnobFrames : 0;
    for (const ViewRow& row : kViews) {
        switch (row.kind) {
            case ViewKind::knob:
                knobs[row.param] = addKnob(row, knobHeight);
                break;
            case ViewKind::readout:
                readouts[row.param] = addReadout(row);
                break;
            case ViewKind::meter:
                meter = addMeter(row);
                break;
            case ViewKind::curve:
                curveDisplay = addCurveView(row);
                break;
        }
    }
}

CBitmap* EqualizerEditor::knobImage(int id) const {
    for (int i = 0; i < 4; ++i)
        if (kKnobImages[i] == id) return knobBitmap[i];
    return knobBitmap[0];
}

CAnimKnob* EqualizerEditor::addKnob(const ViewRow& row, int32_t knobHeight) {
    auto* knob = new (std::nothrow)
        CAnimKnob(rectOf(row.place), this, row.param, kKnobFrames, knobHeight, knobImage(row.image), CPoint(0, 0));
    if (!knob) return nullptr;
    knob->setValue(effect->getParameter(row.param));
    knob->setZoomFactor(kKnobZoomFactor);
    frame->addView(knob);
    return knob;
}

CParamDisplay* EqualizerEditor::addReadout(const ViewRow& row) {
    auto* display = new (std::nothrow) CParamDisplay(rectOf(row.place), nullptr, kReadoutStyle);
    if (!display) return nullptr;
    display->setFont(kReadoutFont);
    display->setFontColor(readoutFontColor);
    display->setTransparency(true);
    display->setValue(effect->getParameter(row.param));
    display->setStringConvert(shell::readoutConvert(row.param));
    frame->addView(display);
    return display;
}

CVuMeter* EqualizerEditor::addMeter(const ViewRow& row) {
    const int32_t width = meterOnBitmap ? meterOnBitmap->getWidth() : 0;
    const int32_t height = meterOffBitmap ? meterOffBitmap->getHeight() : 0;
    const CRect size(row.place.left, row.place.top, row.place.left + width, row.place.top + height);
    auto* created = new (std::nothrow) CVuMeter(size, meterOnBitmap, meterOffBitmap, kMeterSteps, kVertical);
    if (!created) return nullptr;
    created->setDecreaseStepValue(kMeterDecreaseStep);
    created->setTransparency(true);
    frame->addView(created);
    return created;
}

CCurveDisplay* EqualizerEditor::addCurveView(const ViewRow& row) {
    auto* view = new (std::nothrow) CCurveDisplay(rectOf(row.place));
    if (!view) return nullptr;
    view->setTransparency(true);
    view->setColor(curveColor);
    view->setNumPoints(kCurvePoints);
    frame->addView(view);
    return view;
}

void EqualizerEditor::close() {
    isOpen.store(false, std::memory_order_release);
    // Every pointer goes before the frame is closed: closing ends a drag, the
    // host hears it and may open the editor anew from that callback.
    releaseViews();
    for (CBitmap*& b : knobBitmap) {
        if (b) b->forget();
        b = nullptr;
    }
    if (meterOnBitmap) meterOnBitmap->forget();
    if (meterOffBitmap) meterOffBitmap->forget();
    meterOnBitmap = meterOffBitmap = nullptr;
    AEffGUIEditor::close();
}

void EqualizerEditor::releaseViews() {
    for (CAnimKnob*& knob : knobs) knob = nullptr;
    for (CParamDisplay*& readout : readouts) readout = nullptr;
    meter = nullptr;
    curveDisplay = nullptr;
}

CAnimKnob* EqualizerEditor::knobFor(VstInt32 index) const { return hasControls(index) ? knobs[index] : nullptr; }

CParamDisplay* EqualizerEditor::displayFor(VstInt32 index) const {
    return hasControls(index) ? readouts[index] : nullptr;
}

void EqualizerEditor::moveControls(VstInt32 index) {
    // The controls show what the effect holds, read afresh for each of them.
    if (CAnimKnob* knob = knobFor(index)) knob->setValue(effect->getParameter(index));
    if (CParamDisplay* display = displayFor(index)) display->setValue(effect->getParameter(index));
}

void EqualizerEditor::setParameter(VstInt32 index, float /*value*/) {
    if (!isWindowThread()) {
        // Controls belong to the window thread: note the change for the next
        // idle. Noted while closed too: a window being opened may have read
        // the value before it changed.
        if (followsInEditor(index)) pendingChanges.fetch_or(bit(index), std::memory_order_release);
        return;
    }
    if (!isEditorOpen()) return;
    if (followsInEditor(index)) {
        moveControls(index);
        computeCurve();
        if (curveDisplay) curveDisplay->setDirty(true);
    }
    postUpdate();
}

void EqualizerEditor::applyPendingChanges() {
    const uint64_t changed = pendingChanges.exchange(0, std::memory_order_acquire);
    if (!changed) return;
    for (VstInt32 index = 0; index < shell::kNumParams; ++index)
        if (changed & bit(index)) moveControls(index);
    computeCurve();
    if (curveDisplay) curveDisplay->setDirty(true);
}

void EqualizerEditor::valueChanged(CDrawContext* /*context*/, CControl* control) {
    if (!control) return;
    const VstInt32 tag = static_cast<VstInt32>(control->getTag());
    if (followsInEditor(tag)) {
        effect->setParameterAutomated(tag, control->getValue());
        control->setDirty(true);
        computeCurve();
        if (curveDisplay) curveDisplay->setDirty(true);
    }
    postUpdate();
}

void EqualizerEditor::idle() {
    if (isIdling()) return;    // a host answering audioMasterIdle with effEditIdle
    setKnobMode(kLinearMode);  // vertical dragging, whatever the host asked for
    if (isEditorOpen() && isWindowThread()) {
        applyPendingChanges();
        followNewerCoefficients();
        if (meter) {
            // The reading itself, which the meter holds within 0..1.
            meter->setValue(equalizer->loudnessReading());
            meter->setDirty(true);
        }
    }
    AEffGUIEditor::idle();
    postUpdate();
}

void EqualizerEditor::computeCurve() {
    if (!curveDisplay) return;
    dsp::CoefficientSet set{};
    const uint32_t generation = equalizer->getCoefficients(set.a0(), set.a1(), set.a2(), set.b0(), set.b1(), set.b2());
    drawCurve(set, generation);
}

void EqualizerEditor::followNewerCoefficients() {
    // A setParameter that returned while another thread was designing drew
    // the set before its own; that thread publishes the newer one later.
    if (!curveDisplay || equalizer->coefficientGeneration() == curveGeneration) return;
    dsp::CoefficientSet set{};
    const uint32_t generation = equalizer->getCoefficients(set.a0(), set.a1(), set.a2(), set.b0(), set.b1(), set.b2());
    // Most sets repeat the one shown (every Loudness publication recomputes).
    if (std::memcmp(&set, &curveCoefficients, sizeof set) == 0) {
        curveGeneration = generation;
        return;
    }
    drawCurve(set, generation);
    curveDisplay->setDirty(true);
}

void EqualizerEditor::drawCurve(const dsp::CoefficientSet& set, uint32_t generation) {
    curveCoefficients = set;
    curveGeneration = generation;
    const float outgain = effect->getParameter(shell::kParamOutgain);
    const CurveInput input{set.a1(), set.a2(), set.b0(), set.b1(), set.b2(), outgain, editorSampleRate};
    float values[kCurvePoints];
    computeCurvePoints(input, values);
    curveDisplay->setPoints(values);
}

}  // namespace editor
