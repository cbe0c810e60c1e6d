// A read-out: the control's value as one line of text, centred in its
// rectangle, written by a converter (or as a plain number without one).
#pragma once

#include "toolkit/CControl.h"
#include "toolkit/CDrawContext.h"

// Display styles.
enum CParamDisplayStyle : int32_t {
    kNoFrame = 0x4000,  // no outline around the text
};

class CParamDisplay : public CControl {
public:
    // Writes a zero-terminated text of at most kTextSize - 1 characters.
    using StringConvert = void (*)(float value, char* text);
    static constexpr int kTextSize = 256;

    // background may be null; without it an opaque display fills its back
    // colour. Read-outs take no mouse input.
    CParamDisplay(const CRect& size, CBitmap* background = nullptr, int32_t style = 0);

    void setFont(int32_t fontId) { font = fontId; }
    int32_t getFont() const { return font; }
    void setFontColor(const CColor& color) { fontColor = color; }
    CColor getFontColor() const { return fontColor; }
    void setBackColor(const CColor& color) { backColor = color; }
    void setFrameColor(const CColor& color) { frameColor = color; }
    void setHoriAlign(CHoriTxtAlign align) { horiAlign = align; }
    void setStringConvert(StringConvert convert) { stringConvert = convert; }
    int32_t getStyle() const { return style; }

    // The text the display shows for its current value.
    void getText(char text[kTextSize]) const;
    void draw(CDrawContext* context) override;

private:
    int32_t style;
    int32_t font = kNormalFontVerySmall;
    CColor fontColor = kWhiteCColor;
    CColor backColor = kBlackCColor;
    CColor frameColor = kBlackCColor;
    CHoriTxtAlign horiAlign = kCenterText;
    StringConvert stringConvert = nullptr;
};
