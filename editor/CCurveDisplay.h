// The response curve view: one open polyline through a vertical offset per
// logical column, measured from the centre row of the view's rectangle. An
// offset that is not finite leaves a gap in the line. At scale 1 the
// offsets are cut to whole rows; at the larger scales the line passes
// through them as they are, at the frame's resolution, one logical unit
// thick.
#pragma once

#include "toolkit/CDrawContext.h"
#include "toolkit/CView.h"

class CCurveDisplay : public CView {
public:
    explicit CCurveDisplay(const CRect& size);
    ~CCurveDisplay() override;

    // Allocates room for n offsets; their values are undefined until setPoints.
    void setNumPoints(int n);
    int getNumPoints() const { return static_cast<int>(numPoints); }
    // Copies getNumPoints() offsets (logical units, positive downwards). Does not mark
    // the view dirty: the caller does.
    void setPoints(const float* points);
    void setColor(CColor color) { lineColor = color; }
    CColor getColor() const { return lineColor; }
    const float* pointValues() const { return values; }

    void draw(CDrawContext* context) override;

private:
    void drawInPixels(CDrawContext* context);

    float* values = nullptr;  // numPoints offsets, owned
    float numPoints = 0.0f;   // a whole number
    CColor lineColor = kBlackCColor;
    CRect curveRect;                     // positions come from this copy, not the view's current size
    CPoint* points = nullptr;            // scratch for draw, numPoints entries
    CPixelPoint* pixelPoints = nullptr;  // the same at the larger scales
};
