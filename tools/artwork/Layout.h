// Where the editor places its controls over the background (window pixels,
// right and bottom exclusive), taken from the editor's own placement table so
// that the artwork is drawn around the rectangles the editor really uses.
#pragma once

#include <array>

#include "Canvas.h"
#include "editor/EditorLayout.h"

namespace artwork {

constexpr int windowWidth = 629;
constexpr int windowHeight = 340;
constexpr int knobWidth = 42;
constexpr int knobFrameHeight = 36;
constexpr int knobFrames = editor::kKnobFrames;
constexpr int meterWidth = 47;
constexpr int meterHeight = 148;
constexpr int meterLeds = editor::kMeterSteps;

// Knob images by resource ID, in the order the editor loads them.
constexpr int knobImageId(int variant) { return editor::kKnobImages[variant]; }

struct PlacedKnob {
    Box knob;
    int imageId;
    Box readout;
};

enum class Row { gain, freq, width };

constexpr PlacedKnob placed(const editor::KnobPlace& k, const editor::ReadoutPlace& r) {
    return {{k.left, k.top, k.right, k.bottom}, k.image, {r.left, r.top, r.right, r.bottom}};
}

// For bands 1 to 10, entry b - 1.
constexpr std::array<PlacedKnob, 10> bandRow(Row row) {
    std::array<PlacedKnob, 10> out{};
    for (int b = 0; b < 10; ++b) {
        const editor::BandLayout& band = editor::kBandLayout[b];
        out[b] = row == Row::gain   ? placed(band.gainKnob, band.gainReadout)
                 : row == Row::freq ? placed(band.freqKnob, band.freqReadout)
                                    : placed(band.widthKnob, band.widthReadout);
    }
    return out;
}

inline constexpr std::array<PlacedKnob, 10> gainRow = bandRow(Row::gain);
inline constexpr std::array<PlacedKnob, 10> freqRow = bandRow(Row::freq);
inline constexpr std::array<PlacedKnob, 10> widthRow = bandRow(Row::width);
inline constexpr PlacedKnob outputKnob = placed(editor::kOutGainKnob, editor::kOutGainReadout);

constexpr Box meterBox = {editor::kMeterLeft, editor::kMeterTop, editor::kMeterLeft + meterWidth,
                          editor::kMeterTop + meterHeight};
constexpr Box curveBox = {editor::kCurveView.left, editor::kCurveView.top, editor::kCurveView.right,
                          editor::kCurveView.bottom};
// The curve view draws 0 dB on its centre row, 2 pixels per dB.
constexpr int curveZeroRow = curveBox.top + (curveBox.bottom - curveBox.top) / 2;
constexpr float curvePixelsPerDb = 2.0f;

// Centre of the knob drawn in a 42 x 36 frame, relative to its top-left.
constexpr float knobCentreX = 21.0f;
constexpr float knobCentreY = 18.0f;

}  // namespace artwork
