// The plug-in's editor: a window of 629 x 340 logical units (1, 1.5 or 2
// pixels each, as the display's scale has it) with a gain, a frequency and
// a width knob for each band, each with its read-out, the output-gain knob and
// read-out, the level meter and the response curve.
#pragma once

#include <atomic>
#include <cstdint>

#include "dsp/CoefficientSet.h"
#include "shell/ParameterTable.h"
#include "toolkit/AEffGUIEditor.h"
#include "toolkit/CControl.h"

class CAnimKnob;
class CParamDisplay;
class CVuMeter;
class CBitmap;
class CCurveDisplay;

namespace shell {
class EqualizerEffect;
}

namespace editor {

struct ViewRow;

// The text colour of every read-out and the colour of the response curve.
constexpr CColor readoutFontColor = {75, 53, 44, 255};
constexpr CColor curveColor = {251, 195, 69, 255};

class EqualizerEditor : public AEffGUIEditor, public CControlListener {
public:
    explicit EqualizerEditor(shell::EqualizerEffect* effect);
    ~EqualizerEditor() override;

    // False when the host's window gets no editor window (no usable display,
    // a parent that is no window), or when called back from the closing of
    // an earlier window; true offscreen (a null parent).
    bool open(void* parent) override;
    // Safe from inside any host callback of the editor's own: the window goes
    // at once, the views when the calls using them have returned.
    void close() override;
    // Also redraws the curve when a coefficient set newer than the one it
    // shows has been published since. Nothing when called from inside itself.
    void idle() override;
    // Every parameter change that reached the effect, on whatever thread it
    // came. On the window thread the controls and the curve follow at once;
    // from any other thread the change is recorded and applied at the next
    // idle, also when it comes while the window is being opened.
    void setParameter(VstInt32 index, float value) override;
    void valueChanged(CDrawContext* context, CControl* control) override;

    // Recomputes the response curve from the effect's newest coefficients and
    // hands it to the curve view (the caller marks the view dirty).
    void computeCurve();
    // The generation of the coefficient set the curve was computed from.
    uint32_t getCurveGeneration() const { return curveGeneration; }

    bool isEditorOpen() const { return isOpen.load(std::memory_order_acquire); }
    float getEditorSampleRate() const { return editorSampleRate; }
    // The views, valid only while the window is open (for tests).
    CAnimKnob* knobFor(VstInt32 index) const;
    CParamDisplay* displayFor(VstInt32 index) const;
    CVuMeter* getMeter() const { return meter; }
    CCurveDisplay* getCurveDisplay() const { return curveDisplay; }

private:
    // The steps of open: the images, the frame (false when it gets no
    // window), then the views row by row in the layout's order.
    void loadBitmaps();
    bool createFrame(void* parent);
    void addViews();
    CBitmap* knobImage(int id) const;
    CAnimKnob* addKnob(const ViewRow& row, int32_t knobHeight);
    CParamDisplay* addReadout(const ViewRow& row);
    CVuMeter* addMeter(const ViewRow& row);
    CCurveDisplay* addCurveView(const ViewRow& row);
    // Moves the knob and read-out of one parameter to the effect's value.
    void moveControls(VstInt32 index);
    void applyPendingChanges();
    // Redraws the curve if a set newer and different from its own has come.
    void followNewerCoefficients();
    void drawCurve(const dsp::CoefficientSet& set, uint32_t generation);
    void releaseViews();

    shell::EqualizerEffect* equalizer;

    // The knob and the read-out of each parameter, by its index, as the
    // layout's rows place them; null for a parameter without one.
    CAnimKnob* knobs[shell::kNumParams] = {};
    CParamDisplay* readouts[shell::kNumParams] = {};
    CVuMeter* meter = nullptr;
    CCurveDisplay* curveDisplay = nullptr;
    CBitmap* backgroundBitmap = nullptr;  // held from construction to destruction
    CBitmap* knobBitmap[4] = {};          // in the order of kKnobImages
    CBitmap* meterOnBitmap = nullptr;
    CBitmap* meterOffBitmap = nullptr;
    std::atomic<bool> isOpen{false};

    // The sample rate the curve is drawn for, read at every open. Kept per
    // editor so that two instances at different rates each draw their own.
    float editorSampleRate = 44100.0f;
    // Parameters changed off the window thread since the last idle (or since
    // the open began reading them), bit = index.
    std::atomic<uint64_t> pendingChanges{0};
    // What the curve shows: computed from this set, of this generation.
    dsp::CoefficientSet curveCoefficients{};
    uint32_t curveGeneration = 0;
};

}  // namespace editor
