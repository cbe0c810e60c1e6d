#include "toolkit/CParamDisplay.h"

#include <cstdio>
#include <cstring>

#include "toolkit/CBitmap.h"

CParamDisplay::CParamDisplay(const CRect& viewSize, CBitmap* bitmap, int32_t displayStyle)
    : CControl(viewSize, nullptr, 0, bitmap), style(displayStyle) {
    setMouseEnabled(false);
}

void CParamDisplay::getText(char text[kTextSize]) const {
    std::memset(text, 0, kTextSize);
    if (stringConvert)
        stringConvert(value, text);
    else
        std::snprintf(text, kTextSize, "%2.2f", static_cast<double>(value));
    text[kTextSize - 1] = 0;  // a converter that overran its text still ends here
}

void CParamDisplay::draw(CDrawContext* context) {
    if (!context) return;
    if (background) {
        background->draw(context, size);
    } else if (!transparent) {
        context->setFillColor(backColor);
        context->fillRect(size);
    }
    if ((style & kNoFrame) == 0) {
        context->setFrameColor(frameColor);
        context->drawRect(size);
    }
    char text[kTextSize];
    getText(text);
    context->setFont(font);
    context->setFontColor(fontColor);
    context->drawString(text, size, horiAlign);
}
