#include "toolkit/CDrawContext.h"

#include <cstdlib>

#include "toolkit/GlyphAtlas.h"
#include "toolkit/PixelFormat.h"

namespace {

// floor(a / b) for b > 0.
int32_t floorDiv(int64_t a, int64_t b) { return static_cast<int32_t>(a >= 0 ? a / b : -((-a + b - 1) / b)); }

}  // namespace

CDrawContext::CDrawContext(uint32_t* buffer, int w, int h)
    : pixels(buffer), width(buffer && w > 0 && h > 0 ? w : 0), height(buffer && w > 0 && h > 0 ? h : 0) {
    resetClipRect();
}

void CDrawContext::setClipRect(const CRect& clip) { clipRect = clip.intersected(CRect(0, 0, width, height)); }

void CDrawContext::resetClipRect() { clipRect = CRect(0, 0, width, height); }

void CDrawContext::blendPixel(int32_t x, int32_t y, uint32_t color, uint32_t coverage) {
    if (!clipRect.pointInside(CPoint(x, y)) || coverage == 0) return;
    uint32_t& dst = pixels[static_cast<size_t>(y) * width + x];
    dst = pixel::over(coverage >= 255 ? color : pixel::scaled(color, coverage), dst);
}

void CDrawContext::blendImage(const uint32_t* src, int32_t srcWidth, int32_t srcHeight, const CRect& dest,
                              int32_t srcLeft, int32_t srcTop) {
    if (!src || srcWidth <= 0 || srcHeight <= 0) return;
    // The part of dest the source image covers.
    const CRect covered(dest.left - srcLeft, dest.top - srcTop, dest.left - srcLeft + srcWidth,
                        dest.top - srcTop + srcHeight);
    const CRect area = dest.intersected(covered).intersected(clipRect);
    for (int32_t y = area.top; y < area.bottom; ++y) {
        const uint32_t* from = &src[static_cast<size_t>(y - covered.top) * srcWidth + (area.left - covered.left)];
        uint32_t* to = &pixels[static_cast<size_t>(y) * width + area.left];
        for (int32_t x = area.left; x < area.right; ++x, ++from, ++to) {
            const uint32_t a = pixel::alphaOf(*from);
            if (a == 255)
                *to = *from;
            else if (a != 0 || *from != 0)
                *to = pixel::over(*from, *to);
        }
    }
}

void CDrawContext::thinLine(CPoint from, CPoint to, bool skipFirst, uint32_t color) {
    const int32_t dx = to.h - from.h;
    const int32_t dy = to.v - from.v;
    const bool mostlyHorizontal = std::abs(dx) >= std::abs(dy);
    const int32_t steps = mostlyHorizontal ? std::abs(dx) : std::abs(dy);
    if (steps == 0) {
        if (!skipFirst) blendPixel(from.h, from.v, color);
        return;
    }
    // Along the major axis one pixel per step; across it the exact position
    // (a rational number) splits the coverage between the two nearest rows
    // or columns. Integer arithmetic keeps the result exact everywhere.
    const int32_t majorStep = (mostlyHorizontal ? dx : dy) > 0 ? 1 : -1;
    const int64_t minorDelta = mostlyHorizontal ? dy : dx;
    for (int32_t i = skipFirst ? 1 : 0; i <= steps; ++i) {
        const int64_t numerator = minorDelta * i;
        const int32_t whole = floorDiv(numerator, steps);
        const int64_t fraction = numerator - static_cast<int64_t>(whole) * steps;
        const auto far = static_cast<uint32_t>((fraction * 255 + steps / 2) / steps);
        const int32_t major = majorStep * i;
        if (mostlyHorizontal) {
            blendPixel(from.h + major, from.v + whole, color, 255 - far);
            blendPixel(from.h + major, from.v + whole + 1, color, far);
        } else {
            blendPixel(from.h + whole, from.v + major, color, 255 - far);
            blendPixel(from.h + whole + 1, from.v + major, color, far);
        }
    }
}

void CDrawContext::line(CPoint from, CPoint to, bool skipFirst) {
    const uint32_t color = pixel::premultiplied(frameColor);
    if (lineWidth <= 1) {
        thinLine(from, to, skipFirst, color);
        return;
    }
    // Wider lines: parallel one-pixel lines, side by side across the minor
    // axis, centred on the given line.
    const bool mostlyHorizontal = std::abs(to.h - from.h) >= std::abs(to.v - from.v);
    for (int32_t k = 0; k < lineWidth; ++k) {
        const int32_t shift = k - (lineWidth - 1) / 2;
        const CPoint a = mostlyHorizontal ? CPoint(from.h, from.v + shift) : CPoint(from.h + shift, from.v);
        const CPoint b = mostlyHorizontal ? CPoint(to.h, to.v + shift) : CPoint(to.h + shift, to.v);
        thinLine(a, b, skipFirst, color);
    }
}

void CDrawContext::lineTo(const CPoint& point) {
    line(penPosition, point, false);
    penPosition = point;
}

void CDrawContext::polyLine(const CPoint* points, int32_t n) {
    if (!points || n <= 0) return;
    if (n == 1) {
        line(points[0], points[0], false);
        return;
    }
    // Each joint belongs to one segment only, so translucent lines do not
    // darken at their joints.
    for (int32_t i = 1; i < n; ++i) line(points[i - 1], points[i], i > 1);
    penPosition = points[n - 1];
}

void CDrawContext::fillRect(const CRect& rect) {
    const uint32_t color = pixel::premultiplied(fillColor);
    const CRect area = rect.intersected(clipRect);
    for (int32_t y = area.top; y < area.bottom; ++y) {
        uint32_t* row = &pixels[static_cast<size_t>(y) * width];
        for (int32_t x = area.left; x < area.right; ++x) row[x] = pixel::over(color, row[x]);
    }
}

void CDrawContext::drawRect(const CRect& rect) {
    if (rect.isEmpty()) return;
    const uint32_t color = pixel::premultiplied(frameColor);
    for (int32_t x = rect.left; x < rect.right; ++x) {
        blendPixel(x, rect.top, color);
        if (rect.bottom - 1 > rect.top) blendPixel(x, rect.bottom - 1, color);
    }
    for (int32_t y = rect.top + 1; y < rect.bottom - 1; ++y) {
        blendPixel(rect.left, y, color);
        if (rect.right - 1 > rect.left) blendPixel(rect.right - 1, y, color);
    }
}

int32_t CDrawContext::getStringWidth(const char* text) const { return GlyphAtlas::readoutFace().textWidth(text); }

void CDrawContext::drawString(const char* text, const CRect& rect, CHoriTxtAlign align) {
    const GlyphAtlas& face = GlyphAtlas::readoutFace();
    if (!text || !face.isLoaded() || rect.isEmpty()) return;
    const int32_t textWidth = face.textWidth(text);
    int32_t x = rect.left;
    if (align == kCenterText)
        x = rect.left + floorDiv(rect.width() - textWidth, 2);
    else if (align == kRightText)
        x = rect.right - textWidth;
    const int32_t baseline =
        rect.top + floorDiv(rect.height() - (face.getAscent() + face.getDescent()), 2) + face.getAscent();
    const CRect savedClip = clipRect;
    setClipRect(rect.intersected(savedClip));
    face.draw(*this, text, x, baseline, pixel::premultiplied(fontColor));
    clipRect = savedClip;
}
