// Every view of the editor: one row per view, in the order the window adds
// them (later views draw above earlier ones), with where it sits and what it
// shows. Rectangles are left, top, right, bottom in the window's logical units (pixels at scale 1).
#pragma once

#include <array>

#include "dsp/ParameterMapping.h"
#include "resources/ResourceIds.h"
#include "shell/ParameterTable.h"
#include "toolkit/CDrawContext.h"
#include "toolkit/CGraphics.h"
#include "toolkit/CParamDisplay.h"

namespace editor {

// The four knob strips, by the tone of their cap, as the places below name them.
constexpr int kBrown = resources::kBrownKnobImage;
constexpr int kRusset = resources::kRussetKnobImage;
constexpr int kGrey = resources::kGreyKnobImage;
constexpr int kTan = resources::kTanKnobImage;
constexpr int kKnobImages[4] = {kBrown, kRusset, kGrey, kTan};
// The same strips drawn for each scale, in that order.
constexpr ResourceSet kKnobImageSets[4] = {resources::kBrownKnobImages, resources::kRussetKnobImages,
                                           resources::kGreyKnobImages, resources::kTanKnobImages};
constexpr int kKnobFrames = 13;

struct Place {
    int left, top, right, bottom;
};

enum class ViewKind { knob, readout, meter, curve };

// A read-out's text is its parameter's (shell/ParameterValues.h).
struct ViewRow {
    ViewKind kind;
    VstInt32 param;  // a knob's tag and the parameter it sets, the parameter a read-out shows; else -1
    Place place;     // the meter's right and bottom come from its images
    int image;       // a knob's strip, by resource ID
};

constexpr ViewRow knobRow(VstInt32 param, Place place, int image) { return {ViewKind::knob, param, place, image}; }
constexpr ViewRow readoutRow(VstInt32 param, Place place) { return {ViewKind::readout, param, place, 0}; }
constexpr ViewRow meterRow(int left, int top) { return {ViewKind::meter, -1, {left, top, left, top}, 0}; }
constexpr ViewRow curveRow(Place place) { return {ViewKind::curve, -1, place, 0}; }

// Knobs are 42 x 36, band read-outs 40 x 10. Neighbouring knobs overlap by a
// few pixels, and the frequency knobs reach into the gain read-outs.
inline constexpr ViewRow kViews[] = {
    knobRow(shell::gainIndex(1), {77, 19, 119, 55}, kBrown),
    knobRow(shell::gainIndex(2), {117, 19, 159, 55}, kRusset),
    knobRow(shell::gainIndex(3), {160, 22, 202, 58}, kGrey),
    knobRow(shell::gainIndex(4), {204, 23, 246, 59}, kTan),
    knobRow(shell::gainIndex(5), {247, 20, 289, 56}, kBrown),
    knobRow(shell::gainIndex(6), {291, 21, 333, 57}, kRusset),
    knobRow(shell::gainIndex(7), {334, 23, 376, 59}, kGrey),
    knobRow(shell::gainIndex(8), {377, 22, 419, 58}, kTan),
    knobRow(shell::gainIndex(9), {419, 21, 461, 57}, kBrown),
    knobRow(shell::gainIndex(10), {458, 19, 500, 55}, kRusset),

    readoutRow(shell::gainIndex(1), {80, 60, 120, 70}),
    readoutRow(shell::gainIndex(2), {123, 60, 163, 70}),
    readoutRow(shell::gainIndex(3), {166, 60, 206, 70}),
    readoutRow(shell::gainIndex(4), {209, 60, 249, 70}),
    readoutRow(shell::gainIndex(5), {252, 60, 292, 70}),
    readoutRow(shell::gainIndex(6), {295, 60, 335, 70}),
    readoutRow(shell::gainIndex(7), {338, 60, 378, 70}),
    readoutRow(shell::gainIndex(8), {381, 60, 421, 70}),
    readoutRow(shell::gainIndex(9), {424, 60, 464, 70}),
    readoutRow(shell::gainIndex(10), {467, 60, 507, 70}),

    knobRow(shell::freqIndex(1), {80, 68, 122, 104}, kRusset),
    knobRow(shell::freqIndex(2), {116, 68, 158, 104}, kBrown),
    knobRow(shell::freqIndex(3), {162, 69, 204, 105}, kRusset),
    knobRow(shell::freqIndex(4), {207, 69, 249, 105}, kGrey),
    knobRow(shell::freqIndex(5), {250, 69, 292, 105}, kTan),
    knobRow(shell::freqIndex(6), {292, 66, 334, 102}, kBrown),
    knobRow(shell::freqIndex(7), {336, 68, 378, 104}, kRusset),
    knobRow(shell::freqIndex(8), {378, 70, 420, 106}, kGrey),
    knobRow(shell::freqIndex(9), {421, 70, 463, 106}, kTan),
    knobRow(shell::freqIndex(10), {462, 70, 504, 106}, kGrey),

    readoutRow(shell::freqIndex(1), {80, 110, 120, 120}),
    readoutRow(shell::freqIndex(2), {118, 110, 158, 120}),
    readoutRow(shell::freqIndex(3), {163, 110, 203, 120}),
    readoutRow(shell::freqIndex(4), {206, 110, 246, 120}),
    readoutRow(shell::freqIndex(5), {251, 109, 291, 119}),
    readoutRow(shell::freqIndex(6), {294, 108, 334, 118}),
    readoutRow(shell::freqIndex(7), {337, 108, 377, 118}),
    readoutRow(shell::freqIndex(8), {380, 109, 420, 119}),
    readoutRow(shell::freqIndex(9), {423, 110, 463, 120}),
    readoutRow(shell::freqIndex(10), {466, 110, 506, 120}),

    knobRow(shell::widthIndex(1), {80, 123, 122, 159}, kRusset),
    knobRow(shell::widthIndex(2), {119, 122, 161, 158}, kGrey),
    knobRow(shell::widthIndex(3), {165, 121, 207, 157}, kTan),
    knobRow(shell::widthIndex(4), {210, 117, 252, 153}, kBrown),
    knobRow(shell::widthIndex(5), {252, 118, 294, 154}, kRusset),
    knobRow(shell::widthIndex(6), {295, 118, 337, 154}, kGrey),
    knobRow(shell::widthIndex(7), {339, 115, 381, 151}, kTan),
    knobRow(shell::widthIndex(8), {382, 115, 424, 151}, kBrown),
    knobRow(shell::widthIndex(9), {425, 117, 467, 153}, kRusset),
    knobRow(shell::widthIndex(10), {466, 117, 508, 153}, kGrey),

    readoutRow(shell::widthIndex(1), {80, 163, 120, 173}),
    readoutRow(shell::widthIndex(2), {120, 162, 160, 172}),
    readoutRow(shell::widthIndex(3), {163, 162, 203, 172}),
    readoutRow(shell::widthIndex(4), {209, 160, 249, 170}),
    readoutRow(shell::widthIndex(5), {252, 159, 292, 169}),
    readoutRow(shell::widthIndex(6), {295, 159, 335, 169}),
    readoutRow(shell::widthIndex(7), {338, 156, 378, 166}),
    readoutRow(shell::widthIndex(8), {381, 155, 421, 165}),
    readoutRow(shell::widthIndex(9), {424, 156, 464, 166}),
    readoutRow(shell::widthIndex(10), {467, 157, 507, 167}),

    meterRow(444, 187),  // 47 x 148, the size of its images
    knobRow(shell::kParamOutgain, {500, 268, 542, 304}, kBrown),
    readoutRow(shell::kParamOutgain, {500, 310, 550, 320}),
    curveRow({157, 192, 406, 308}),  // 249 x 116: a point per unit column
};

constexpr int kMeterSteps = 36;
constexpr float kMeterDecreaseStep = 0.1f;
constexpr float kKnobZoomFactor = 10.0f;
constexpr int kReadoutFont = kNormalFontVerySmall;  // the 9-pixel face
constexpr int kReadoutStyle = kNoFrame;

// The first row of a kind (showing the parameter, for knobs and read-outs);
// every view asked for below has one.
constexpr const ViewRow& viewRow(ViewKind kind, VstInt32 param = -1) {
    for (const ViewRow& row : kViews)
        if (row.kind == kind && row.param == param) return row;
    return kViews[0];
}

// The same places by band and by view, for the artwork generator and the
// tests.
struct KnobPlace {
    int left, top, right, bottom;
    int image;  // resource ID of the knob strip
};
using ReadoutPlace = Place;

struct BandLayout {
    KnobPlace gainKnob;
    ReadoutPlace gainReadout;
    KnobPlace freqKnob;
    ReadoutPlace freqReadout;
    KnobPlace widthKnob;
    ReadoutPlace widthReadout;
};

constexpr KnobPlace knobPlace(VstInt32 param) {
    const ViewRow& row = viewRow(ViewKind::knob, param);
    return {row.place.left, row.place.top, row.place.right, row.place.bottom, row.image};
}
constexpr ReadoutPlace readoutPlace(VstInt32 param) { return viewRow(ViewKind::readout, param).place; }

constexpr std::array<BandLayout, dsp::kNumBands> bandLayout() {
    std::array<BandLayout, dsp::kNumBands> bands{};
    for (int b = 1; b <= dsp::kNumBands; ++b)
        bands[b - 1] = {knobPlace(shell::gainIndex(b)),  readoutPlace(shell::gainIndex(b)),
                        knobPlace(shell::freqIndex(b)),  readoutPlace(shell::freqIndex(b)),
                        knobPlace(shell::widthIndex(b)), readoutPlace(shell::widthIndex(b))};
    return bands;
}

// Entry b - 1 for band b.
constexpr std::array<BandLayout, dsp::kNumBands> kBandLayout = bandLayout();
constexpr KnobPlace kOutGainKnob = knobPlace(shell::kParamOutgain);
constexpr ReadoutPlace kOutGainReadout = readoutPlace(shell::kParamOutgain);
constexpr int kMeterLeft = viewRow(ViewKind::meter).place.left;
constexpr int kMeterTop = viewRow(ViewKind::meter).place.top;
constexpr ReadoutPlace kCurveView = viewRow(ViewKind::curve).place;

}  // namespace editor
