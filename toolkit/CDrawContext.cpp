#include "toolkit/CDrawContext.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "toolkit/GlyphAtlas.h"
#include "toolkit/PixelFormat.h"

namespace {

// Line ends are taken within +-2^30 pixels, far outside any buffer, so that
// every difference and product of the stepping fits in 64 bits.
constexpr int64_t kCoordinateLimit = int64_t(1) << 30;

int64_t limited(int32_t c) { return std::clamp<int64_t>(c, -kCoordinateLimit, kCoordinateLimit); }

// floor(a / b) and ceil(a / b) for b != 0.
using scaling::detail::floorDiv;
int64_t ceilDiv(int64_t a, int64_t b) { return -floorDiv(-a, b); }

// The same limit for the points of polyLineInPixels.
constexpr double kPixelLimit = static_cast<double>(kCoordinateLimit);

double limitedPixel(double c) { return std::clamp(c, -kPixelLimit, kPixelLimit); }

// The length of [lo, hi) inside [cell, cell + 1).
double overlap(double lo, double hi, int32_t cell) {
    return std::max(0.0, std::min(hi, cell + 1.0) - std::max(lo, static_cast<double>(cell)));
}

}  // namespace

CDrawContext::CDrawContext(uint32_t* buffer, int w, int h, DisplayScale at) : pixels(nullptr), width(0), height(0) {
    setBuffer(buffer, w, h, at);
}

void CDrawContext::setBuffer(uint32_t* buffer, int w, int h, DisplayScale at) {
    const bool usable = buffer && w > 0 && h > 0;
    pixels = buffer;
    width = usable ? w : 0;
    height = usable ? h : 0;
    scale = at;
    resetClipRect();
}

void CDrawContext::setClipRect(const CRect& clip) { setClipRectInPixels(scaling::toPixels(clip, scale)); }

void CDrawContext::setClipRectInPixels(const CRect& clip) { clipRect = clip.intersected(CRect(0, 0, width, height)); }

void CDrawContext::resetClipRect() { clipRect = CRect(0, 0, width, height); }

void CDrawContext::setFace(const GlyphAtlas* glyphs) {
    for (const GlyphAtlas*& face : faces) face = glyphs;
}

void CDrawContext::setFace(const GlyphAtlas* glyphs, DisplayScale at) { faces[scaling::indexOf(at)] = glyphs; }

void CDrawContext::blendPixel(int32_t x, int32_t y, uint32_t color, uint32_t coverage) {
    if (!clipRect.pointInside(CPoint(x, y)) || coverage == 0) return;
    uint32_t& dst = pixels[static_cast<size_t>(y) * width + x];
    dst = pixel::over(coverage >= 255 ? color : pixel::scaled(color, coverage), dst);
}

void CDrawContext::blendImage(const uint32_t* src, int32_t srcWidth, int32_t srcHeight, DisplayScale imageScale,
                              const CRect& dest, int32_t srcLeft, int32_t srcTop) {
    if (!src || srcWidth <= 0 || srcHeight <= 0) return;
    const auto put = [](const uint32_t from, uint32_t& to) {
        const uint32_t a = pixel::alphaOf(from);
        if (a == 255)
            to = from;
        else if (a != 0 || from != 0)
            to = pixel::over(from, to);
    };
    // Where the image's logical origin lies, in pixels of the buffer and of
    // the image.
    const CPoint origin(dest.left - srcLeft, dest.top - srcTop);
    const CRect target = scaling::toPixels(dest, scale).intersected(clipRect);
    if (imageScale == scale) {
        // The part of dest the image covers.
        const int32_t left = scaling::toPixels(origin.h, scale), top = scaling::toPixels(origin.v, scale);
        const CRect area = target.intersected(CRect(left, top, left + srcWidth, top + srcHeight));
        for (int32_t y = area.top; y < area.bottom; ++y) {
            const uint32_t* from = &src[static_cast<size_t>(y - top) * srcWidth + (area.left - left)];
            uint32_t* to = &pixels[static_cast<size_t>(y) * width + area.left];
            for (int32_t x = area.left; x < area.right; ++x, ++from, ++to) put(*from, *to);
        }
        return;
    }
    // Pixel x of the buffer has its centre at (2x + 1) / (2 hc) units, which
    // is (2x + 1) hi / (2 hc) pixels of the image, hc and hi being the two
    // scales in halves.
    const int64_t hc = scaling::halvesOf(scale), hi = scaling::halvesOf(imageScale);
    const int64_t imageLeft = scaling::toPixels(origin.h, imageScale),
                  imageTop = scaling::toPixels(origin.v, imageScale);
    const auto sourceOf = [&](int32_t at, int64_t imageOrigin) {
        return floorDiv((2 * int64_t{at} + 1) * hi, 2 * hc) - imageOrigin;
    };
    for (int32_t y = target.top; y < target.bottom; ++y) {
        const int64_t row = sourceOf(y, imageTop);
        if (row < 0 || row >= srcHeight) continue;
        for (int32_t x = target.left; x < target.right; ++x) {
            const int64_t column = sourceOf(x, imageLeft);
            if (column < 0 || column >= srcWidth) continue;
            put(src[static_cast<size_t>(row) * srcWidth + static_cast<size_t>(column)],
                pixels[static_cast<size_t>(y) * width + x]);
        }
    }
}

// A line steps one pixel at a time along its major axis; step i of steps
// lies across it at minor0 + minorDelta * i / steps, a rational number whose
// two nearest rows (or columns) share the coverage. The position depends on
// the whole segment, so clipping only chooses which steps to take: the pixels
// of the visible ones stay exactly those of the unclipped line, and the cost
// follows the visible part, however far away the ends lie.
struct CDrawContext::Stepping {
    bool horizontal;     // the major axis is x
    int64_t major0;      // the start, along the major axis
    int64_t majorStep;   // +1 or -1
    int64_t minorDelta;  // across, over the whole segment
    int64_t steps;       // along, over the whole segment; 0 for a dot

    // The pixel across that step i starts in (its neighbour gets the rest).
    int64_t whole(int64_t i) const { return steps == 0 ? 0 : floorDiv(minorDelta * i, steps); }
};

void CDrawContext::line(CPoint from, CPoint to, bool skipFirst) {
    const int64_t fromH = limited(from.h), fromV = limited(from.v);
    const int64_t dx = limited(to.h) - fromH, dy = limited(to.v) - fromV;
    Stepping s{};
    s.horizontal = std::abs(dx) >= std::abs(dy);
    s.major0 = s.horizontal ? fromH : fromV;
    s.majorStep = (s.horizontal ? dx : dy) > 0 ? 1 : -1;
    s.minorDelta = s.horizontal ? dy : dx;
    s.steps = s.horizontal ? std::abs(dx) : std::abs(dy);
    const int64_t minor0 = s.horizontal ? fromV : fromH;
    const int64_t majorLo = s.horizontal ? clipRect.left : clipRect.top;
    const int64_t majorHi = s.horizontal ? clipRect.right : clipRect.bottom;  // just outside
    const int64_t minorLo = s.horizontal ? clipRect.top : clipRect.left;
    const int64_t minorHi = s.horizontal ? clipRect.bottom : clipRect.right;

    // The steps whose column (or row) lies inside the clip.
    int64_t first = skipFirst ? 1 : 0, last = s.steps;
    if (s.majorStep > 0) {
        first = std::max(first, majorLo - s.major0);
        last = std::min(last, majorHi - 1 - s.major0);
    } else {
        first = std::max(first, s.major0 - (majorHi - 1));
        last = std::min(last, s.major0 - majorLo);
    }
    if (first > last) return;

    // Wider lines: parallel one-pixel lines, side by side across the minor
    // axis, centred on the given line. Over the steps above each one covers
    // the pixels across from minor0 + shift + whole(first) to whole(last) + 1;
    // only the shifts that reach the clip are drawn.
    const uint32_t color = pixel::premultiplied(frameColor);
    const int64_t wFirst = s.whole(first), wLast = s.whole(last);
    const int64_t lowestShift = -((static_cast<int64_t>(lineWidth) - 1) / 2);
    const int64_t highestShift = lowestShift + lineWidth - 1;
    const int64_t shiftFrom = std::max(lowestShift, minorLo - minor0 - std::max(wFirst, wLast) - 1);
    const int64_t shiftTo = std::min(highestShift, minorHi - 1 - minor0 - std::min(wFirst, wLast));
    for (int64_t shift = shiftFrom; shift <= shiftTo; ++shift) step(s, minor0 + shift, first, last, color);
}

void CDrawContext::step(const Stepping& s, int64_t minor0, int64_t first, int64_t last, uint32_t color) {
    const int64_t minorLo = s.horizontal ? clipRect.top : clipRect.left;
    const int64_t minorHi = s.horizontal ? clipRect.bottom : clipRect.right;
    // Narrow the steps to those whose pair of pixels across, whole and
    // whole + 1, can reach the clip: whole(i) in wLo..wHi. whole is monotonic
    // in i and stays within 0..minorDelta, which bounds the products.
    int64_t wLo = minorLo - 1 - minor0, wHi = minorHi - 1 - minor0;
    wLo = std::max(wLo, std::min<int64_t>(0, s.minorDelta));
    wHi = std::min(wHi, std::max<int64_t>(0, s.minorDelta));
    if (wLo > wHi) return;
    if (s.minorDelta > 0) {
        first = std::max(first, ceilDiv(wLo * s.steps, s.minorDelta));
        last = std::min(last, floorDiv((wHi + 1) * s.steps - 1, s.minorDelta));
    } else if (s.minorDelta < 0) {
        first = std::max(first, ceilDiv((wHi + 1) * s.steps - 1, s.minorDelta));
        last = std::min(last, floorDiv(wLo * s.steps, s.minorDelta));
    }
    if (first > last) return;
    if (s.steps == 0) {  // a dot
        blendPixel(static_cast<int32_t>(s.horizontal ? s.major0 : minor0),
                   static_cast<int32_t>(s.horizontal ? minor0 : s.major0), color);
        return;
    }
    // Step i lies at whole + fraction / steps across; its neighbour's share
    // is far = floor((255 fraction + steps / 2) / steps), kept as far and
    // farRest (the remainder) so that the steps need no division.
    int64_t whole = s.whole(first);
    int64_t fraction = s.minorDelta * first - whole * s.steps;
    const int64_t half = s.steps / 2;
    int64_t far = (fraction * 255 + half) / s.steps;
    int64_t farRest = fraction * 255 + half - far * s.steps;
    const int64_t farStep = floorDiv(s.minorDelta * 255, s.steps);
    const int64_t farRestStep = s.minorDelta * 255 - farStep * s.steps;
    int64_t major = s.major0 + s.majorStep * first;
    for (int64_t i = first;; ++i) {
        const auto near = static_cast<int32_t>(minor0 + whole);
        const auto coverage = static_cast<uint32_t>(far);
        if (s.horizontal) {
            blendPixel(static_cast<int32_t>(major), near, color, 255 - coverage);
            blendPixel(static_cast<int32_t>(major), near + 1, color, coverage);
        } else {
            blendPixel(near, static_cast<int32_t>(major), color, 255 - coverage);
            blendPixel(near + 1, static_cast<int32_t>(major), color, coverage);
        }
        if (i == last) break;
        major += s.majorStep;
        // |minorDelta| <= steps: the fraction wraps at most once a step.
        fraction += s.minorDelta;
        far += farStep;
        farRest += farRestStep;
        if (farRest >= s.steps) {
            farRest -= s.steps;
            ++far;
        }
        if (fraction >= s.steps) {
            fraction -= s.steps;
            ++whole;
            far -= 255;
        } else if (fraction < 0) {
            fraction += s.steps;
            --whole;
            far += 255;
        }
    }
}

void CDrawContext::lineTo(const CPoint& point) {
    if (scale == DisplayScale::x1) {
        line(penPosition, point, false);
    } else {
        const CPoint ends[2] = {penPosition, point};
        polyLine(ends, 2);
    }
    penPosition = point;
}

void CDrawContext::polyLine(const CPoint* points, int32_t n) {
    if (!points || n <= 0) return;
    if (scale != DisplayScale::x1) {
        std::vector<CPixelPoint> inPixels(static_cast<size_t>(n));
        const double s = scaling::factorOf(scale);
        for (int32_t i = 0; i < n; ++i) inPixels[i] = {(points[i].h + 0.5) * s, (points[i].v + 0.5) * s};
        polyLineInPixels(inPixels.data(), n, lineWidth * s);
        penPosition = points[n - 1];
        return;
    }
    if (n == 1) {
        line(points[0], points[0], false);
        return;
    }
    // Each joint belongs to one segment only, so translucent lines do not
    // darken at their joints.
    for (int32_t i = 1; i < n; ++i) line(points[i - 1], points[i], i > 1);
    penPosition = points[n - 1];
}

void CDrawContext::polyLineInPixels(const CPixelPoint* points, int32_t n, double thickness) {
    if (!points || n <= 0 || !(thickness > 0.0) || clipRect.isEmpty()) return;
    thickness = std::min(thickness, kPixelLimit);
    // The area the line can reach: its points' box grown by half the
    // thickness, within the clip.
    double left = kPixelLimit, top = kPixelLimit, right = -kPixelLimit, bottom = -kPixelLimit;
    for (int32_t i = 0; i < n; ++i) {
        if (!std::isfinite(points[i].x) || !std::isfinite(points[i].y)) continue;
        left = std::min(left, limitedPixel(points[i].x));
        right = std::max(right, limitedPixel(points[i].x));
        top = std::min(top, limitedPixel(points[i].y));
        bottom = std::max(bottom, limitedPixel(points[i].y));
    }
    if (left > right) return;
    const double half = thickness / 2.0;
    const CRect area = CRect(static_cast<int32_t>(std::floor(std::max(left - half, -kPixelLimit))),
                             static_cast<int32_t>(std::floor(std::max(top - half, -kPixelLimit))),
                             static_cast<int32_t>(std::ceil(std::min(right + half, kPixelLimit))),
                             static_cast<int32_t>(std::ceil(std::min(bottom + half, kPixelLimit))))
                           .intersected(clipRect);
    if (area.isEmpty()) return;
    lineCoverage.assign(static_cast<size_t>(area.width()) * static_cast<size_t>(area.height()), 0);
    if (n == 1) coverSegment(points[0], points[0], thickness, area);
    for (int32_t i = 1; i < n; ++i) coverSegment(points[i - 1], points[i], thickness, area);
    const uint32_t color = pixel::premultiplied(frameColor);
    for (int32_t y = area.top; y < area.bottom; ++y) {
        const uint8_t* cover = &lineCoverage[static_cast<size_t>(y - area.top) * static_cast<size_t>(area.width())];
        for (int32_t x = area.left; x < area.right; ++x)
            if (cover[x - area.left]) blendPixel(x, y, color, cover[x - area.left]);
    }
}

// The segment steps one pixel at a time along its main direction; each step
// covers, across, the thickness centred where the segment passes the
// step's middle (held at the ends beyond them), and that part of the step
// the segment's square ends reach. Only the steps and pixels of `area` are
// visited, however far the ends lie.
void CDrawContext::coverSegment(const CPixelPoint& a, const CPixelPoint& b, double thickness, const CRect& area) {
    if (!std::isfinite(a.x) || !std::isfinite(a.y) || !std::isfinite(b.x) || !std::isfinite(b.y)) return;
    const double ax = limitedPixel(a.x), ay = limitedPixel(a.y), bx = limitedPixel(b.x), by = limitedPixel(b.y);
    const bool horizontal = std::fabs(bx - ax) >= std::fabs(by - ay);
    const double majorA = horizontal ? ax : ay, majorB = horizontal ? bx : by;
    const double minorA = horizontal ? ay : ax, minorB = horizontal ? by : bx;
    const double half = thickness / 2.0;
    const double lo = std::min(majorA, majorB) - half, hi = std::max(majorA, majorB) + half;
    const int32_t majorFirst = std::max(static_cast<int32_t>(std::floor(lo)), horizontal ? area.left : area.top);
    const int32_t majorLast =
        std::min(static_cast<int32_t>(std::ceil(hi)) - 1, (horizontal ? area.right : area.bottom) - 1);
    const int32_t minorLo = horizontal ? area.top : area.left, minorHi = horizontal ? area.bottom : area.right;
    const double run = majorB - majorA;
    const size_t stride = static_cast<size_t>(area.width());
    for (int32_t major = majorFirst; major <= majorLast; ++major) {
        const double along = overlap(lo, hi, major);
        if (along <= 0.0) continue;
        const double t = run == 0.0 ? 0.0 : std::clamp((major + 0.5 - majorA) / run, 0.0, 1.0);
        const double centre = minorA + (minorB - minorA) * t;
        const double from = centre - half, to = centre + half;
        const int32_t first = std::max(static_cast<int32_t>(std::max(std::floor(from), -kPixelLimit)), minorLo);
        const int32_t last = std::min(static_cast<int32_t>(std::min(std::ceil(to), kPixelLimit)) - 1, minorHi - 1);
        for (int32_t minor = first; minor <= last; ++minor) {
            const auto cover =
                static_cast<uint8_t>(std::lround(std::min(1.0, overlap(from, to, minor) * along) * 255.0));
            const int32_t x = horizontal ? major : minor, y = horizontal ? minor : major;
            uint8_t& kept =
                lineCoverage[static_cast<size_t>(y - area.top) * stride + static_cast<size_t>(x - area.left)];
            kept = std::max(kept, cover);
        }
    }
}

void CDrawContext::fillRect(const CRect& rect) {
    const uint32_t color = pixel::premultiplied(fillColor);
    const CRect area = scaling::toPixels(rect, scale).intersected(clipRect);
    for (int32_t y = area.top; y < area.bottom; ++y) {
        uint32_t* row = &pixels[static_cast<size_t>(y) * width];
        for (int32_t x = area.left; x < area.right; ++x) row[x] = pixel::over(color, row[x]);
    }
}

void CDrawContext::drawRect(const CRect& rect) {
    if (rect.isEmpty()) return;
    const uint32_t color = pixel::premultiplied(frameColor);
    // The outline's pixels: the rectangle's less those of its inside, one
    // unit in on every side.
    const CRect outer = scaling::toPixels(rect, scale).intersected(clipRect);
    const CRect inner = scaling::toPixels(CRect(rect.left + 1, rect.top + 1, rect.right - 1, rect.bottom - 1), scale);
    for (int32_t y = outer.top; y < outer.bottom; ++y) {
        const bool crossesInside = !inner.isEmpty() && y >= inner.top && y < inner.bottom;
        for (int32_t x = outer.left; x < outer.right; ++x) {
            if (crossesInside && x >= inner.left && x < inner.right) x = inner.right;
            if (x < outer.right) blendPixel(x, y, color);
        }
    }
}

int32_t CDrawContext::getStringWidth(const char* text) const {
    const GlyphAtlas* face = currentFace();
    return face ? face->textWidth(text) : 0;
}

void CDrawContext::drawString(const char* text, const CRect& logicalRect, CHoriTxtAlign align) {
    const GlyphAtlas* face = currentFace();
    const CRect rect = scaling::toPixels(logicalRect, scale);
    if (!text || !face || !face->isLoaded() || rect.isEmpty()) return;
    const int32_t textWidth = face->textWidth(text);
    int32_t x = rect.left;
    if (align == kCenterText)
        x = rect.left + static_cast<int32_t>(floorDiv(rect.width() - textWidth, 2));
    else if (align == kRightText)
        x = rect.right - textWidth;
    const int32_t baseline =
        rect.top + static_cast<int32_t>(floorDiv(rect.height() - (face->getAscent() + face->getDescent()), 2)) +
        face->getAscent();
    const CRect savedClip = clipRect;
    setClipRectInPixels(rect.intersected(savedClip));
    face->draw(*this, text, x, baseline, pixel::premultiplied(fontColor));
    clipRect = savedClip;
}
