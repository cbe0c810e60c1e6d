// Where the editor places its controls over the background (window pixels,
// right and bottom exclusive). The artwork is drawn around these rectangles:
// they must match the editor's own placement table.
#pragma once

#include "Canvas.h"

namespace artwork {

constexpr int windowWidth = 629;
constexpr int windowHeight = 340;
constexpr int knobWidth = 42;
constexpr int knobFrameHeight = 36;
constexpr int knobFrames = 13;
constexpr int meterWidth = 47;
constexpr int meterHeight = 148;
constexpr int meterLeds = 36;  // the meter control's number of steps

// Knob images by resource ID, in the order the editor loads them.
constexpr int knobImageIds[4] = {108, 116, 117, 118};

struct PlacedKnob {
    Box knob;
    int imageId;
    Box readout;
};

// For bands 1 to 10: gain, centre frequency and width.
constexpr PlacedKnob gainRow[10] = {
    {{77, 19, 119, 55}, 108, {80, 60, 120, 70}},   {{117, 19, 159, 55}, 116, {123, 60, 163, 70}},
    {{160, 22, 202, 58}, 117, {166, 60, 206, 70}}, {{204, 23, 246, 59}, 118, {209, 60, 249, 70}},
    {{247, 20, 289, 56}, 108, {252, 60, 292, 70}}, {{291, 21, 333, 57}, 116, {295, 60, 335, 70}},
    {{334, 23, 376, 59}, 117, {338, 60, 378, 70}}, {{377, 22, 419, 58}, 118, {381, 60, 421, 70}},
    {{419, 21, 461, 57}, 108, {424, 60, 464, 70}}, {{458, 19, 500, 55}, 116, {467, 60, 507, 70}},
};
constexpr PlacedKnob freqRow[10] = {
    {{80, 68, 122, 104}, 116, {80, 110, 120, 120}},   {{116, 68, 158, 104}, 108, {118, 110, 158, 120}},
    {{162, 69, 204, 105}, 116, {163, 110, 203, 120}}, {{207, 69, 249, 105}, 117, {206, 110, 246, 120}},
    {{250, 69, 292, 105}, 118, {251, 109, 291, 119}}, {{292, 66, 334, 102}, 108, {294, 108, 334, 118}},
    {{336, 68, 378, 104}, 116, {337, 108, 377, 118}}, {{378, 70, 420, 106}, 117, {380, 109, 420, 119}},
    {{421, 70, 463, 106}, 118, {423, 110, 463, 120}}, {{462, 70, 504, 106}, 117, {466, 110, 506, 120}},
};
constexpr PlacedKnob widthRow[10] = {
    {{80, 123, 122, 159}, 116, {80, 163, 120, 173}},   {{119, 122, 161, 158}, 117, {120, 162, 160, 172}},
    {{165, 121, 207, 157}, 118, {163, 162, 203, 172}}, {{210, 117, 252, 153}, 108, {209, 160, 249, 170}},
    {{252, 118, 294, 154}, 116, {252, 159, 292, 169}}, {{295, 118, 337, 154}, 117, {295, 159, 335, 169}},
    {{339, 115, 381, 151}, 118, {338, 156, 378, 166}}, {{382, 115, 424, 151}, 108, {381, 155, 421, 165}},
    {{425, 117, 467, 153}, 116, {424, 156, 464, 166}}, {{466, 117, 508, 153}, 117, {467, 157, 507, 167}},
};
constexpr PlacedKnob outputKnob = {{500, 268, 542, 304}, 108, {500, 310, 550, 320}};

constexpr Box meterBox = {444, 187, 491, 335};
constexpr Box curveBox = {157, 192, 406, 308};
constexpr int curveZeroRow = 250;  // where the curve view draws 0 dB
constexpr float curvePixelsPerDb = 2.0f;

// Centre of the knob drawn in a 42 x 36 frame, relative to its top-left.
constexpr float knobCentreX = 21.0f;
constexpr float knobCentreY = 18.0f;

}  // namespace artwork
