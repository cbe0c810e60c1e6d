// A level meter drawn from two images of its full size, lit and unlit.
// At every redraw the value, limited to 0..1, is shown with a fall-off:
// shown = max(value, previous - step), previous starting at 1; with
// k = int((1 - shown) x nbLed + 0.5), int(k / nbLed x image height) rows at
// the top (columns at the right when horizontal) come from the unlit image
// and the rest from the lit one.
#pragma once

#include "toolkit/CControl.h"

enum CVuMeterStyle : int32_t {
    kHorizontal = 1 << 0,
    kVertical = 1 << 1,
};

class CVuMeter : public CControl {
public:
    CVuMeter(const CRect& size, CBitmap* onBitmap, CBitmap* offBitmap, int32_t nbLed, int32_t style = kVertical);
    ~CVuMeter() override;

    void setDecreaseStepValue(float step) { decreaseValue = step; }
    float getDecreaseStepValue() const { return decreaseValue; }
    // The value drawn last (1 before the first redraw).
    float getShownValue() const { return previousValue; }
    // Unlit rows (columns) at the last redraw.
    int32_t getUnlitExtent() const { return unlitExtent; }

    void draw(CDrawContext* context) override;

private:
    CBitmap* onBitmap;
    CBitmap* offBitmap;
    int32_t nbLed;
    int32_t style;
    float decreaseValue = 0.1f;
    float previousValue = 1.0f;
    int32_t unlitExtent = 0;
    unsigned long lastPass = 0;  // the frame's redraw pass that last moved the fall-off
};
