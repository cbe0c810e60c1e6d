#include "editor/CCurveDisplay.h"

#include <new>

#include "toolkit/CDrawContext.h"

CCurveDisplay::CCurveDisplay(const CRect& size) : CView(size), curveRect(size) {}

CCurveDisplay::~CCurveDisplay() {
    delete[] values;
    delete[] points;
}

void CCurveDisplay::setNumPoints(int n) {
    if (n < 0) n = 0;
    delete[] values;
    delete[] points;
    values = n > 0 ? new (std::nothrow) float[static_cast<size_t>(n)]() : nullptr;
    points = n > 0 ? new (std::nothrow) CPoint[static_cast<size_t>(n)] : nullptr;
    numPoints = values && points ? static_cast<float>(n) : 0.0f;
}

void CCurveDisplay::setPoints(const float* source) {
    if (!values || !source) return;
    for (int i = 0; static_cast<float>(i) < numPoints; ++i) values[i] = source[i];
}

void CCurveDisplay::draw(CDrawContext* context) {
    const int n = static_cast<int>(numPoints);
    if (!context || n <= 0) return;
    // The point buffer is kept from setNumPoints so that drawing allocates nothing.
    const int32_t centre = (curveRect.bottom - curveRect.top) / 2;
    for (int i = 0; static_cast<float>(i) < numPoints; ++i) {
        const float offset = values[i];
        // Offsets far outside the view land far outside it (and are clipped);
        // non-finite ones are held at the edge of the integer range.
        int32_t row;
        if (offset != offset)
            row = 0;
        else if (offset >= 1e9f)
            row = 1000000000;
        else if (offset <= -1e9f)
            row = -1000000000;
        else
            row = static_cast<int32_t>(offset);
        points[i] = CPoint(curveRect.left + i, curveRect.top + row + centre);
    }
    context->setFrameColor(lineColor);
    context->setLineWidth(1);
    context->polyLine(points, n);
}
