#include "toolkit/CVuMeter.h"

#include <algorithm>

#include "toolkit/CBitmap.h"
#include "toolkit/CFrame.h"

CVuMeter::CVuMeter(const CRect& viewSize, CBitmap* on, CBitmap* off, int32_t leds, int32_t meterStyle)
    : CControl(viewSize), onBitmap(on), offBitmap(off), nbLed(leds < 1 ? 1 : leds), style(meterStyle) {
    if (onBitmap) onBitmap->remember();
    if (offBitmap) offBitmap->remember();
    setMouseEnabled(false);
}

CVuMeter::~CVuMeter() {
    if (onBitmap) onBitmap->forget();
    if (offBitmap) offBitmap->forget();
}

void CVuMeter::draw(CDrawContext* context) {
    // The fall-off moves once per redraw pass of the frame, even when a
    // pass paints the meter more than once (overlapping areas).
    const unsigned long pass = frame ? frame->getRedrawPass() : lastPass + 1;
    if (pass != lastPass) {
        lastPass = pass;
        float limited = value;
        if (!(limited >= 0.0f)) limited = 0.0f;  // NaN too
        if (limited > 1.0f) limited = 1.0f;
        const float shown = std::max(limited, previousValue - decreaseValue);
        previousValue = shown;
        const auto k = static_cast<int32_t>((1.0f - shown) * static_cast<float>(nbLed) + 0.5f);
        const bool vertical = (style & kHorizontal) == 0;
        const CBitmap* measure = offBitmap ? offBitmap : onBitmap;
        const int32_t extent = measure ? (vertical ? measure->getHeight() : measure->getWidth())
                                       : (vertical ? size.height() : size.width());
        unlitExtent =
            static_cast<int32_t>(static_cast<float>(k) / static_cast<float>(nbLed) * static_cast<float>(extent));
    }
    if (!context) return;
    const bool vertical = (style & kHorizontal) == 0;
    CRect unlit = size;
    CRect lit = size;
    if (vertical) {
        unlit.bottom = std::min(size.bottom, size.top + unlitExtent);
        lit.top = unlit.bottom;
        if (offBitmap) offBitmap->draw(context, unlit);
        if (onBitmap) onBitmap->draw(context, lit, CPoint(0, unlitExtent));
    } else {
        unlit.left = std::max(size.left, size.right - unlitExtent);
        lit.right = unlit.left;
        if (onBitmap) onBitmap->draw(context, lit);
        if (offBitmap) offBitmap->draw(context, unlit, CPoint(lit.width(), 0));
    }
}
