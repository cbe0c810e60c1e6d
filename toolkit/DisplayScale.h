// The scales a frame is drawn at, and how its logical units map to pixels.
//
// Views, layouts, the mouse and the keys work in logical units; the frame's
// buffer and the window are in pixels, s of them to a unit, s being 1, 1.5
// or 2. A rectangle keeps its logical edges at every scale and covers the
// pixels from round(left s) to round(right s), halves rounded up, so that
// neighbours stay neighbours; a pixel belongs to the unit floor(x / s), so
// a pixel inside a view's pixels is a point inside its logical rectangle.
// Header-only: the artwork generator draws its images on the same grid.
#pragma once

#include <cstdint>
#include <iterator>

#include "resources/ResourceData.h"
#include "toolkit/CGraphics.h"

// The value is the number of half pixels to a logical unit.
enum class DisplayScale : int32_t { x1 = 2, x1_5 = 3, x2 = 4 };

// Every scale offered, smallest first: the order of the images and faces
// of a resource set (resources/ResourceData.h).
constexpr DisplayScale kDisplayScales[] = {DisplayScale::x1, DisplayScale::x1_5, DisplayScale::x2};
constexpr int kDisplayScaleCount = static_cast<int>(std::size(kDisplayScales));

namespace scaling {

constexpr int32_t halvesOf(DisplayScale scale) { return static_cast<int32_t>(scale); }
constexpr double factorOf(DisplayScale scale) { return halvesOf(scale) / 2.0; }
// The place of the scale in kDisplayScales.
constexpr int indexOf(DisplayScale scale) { return halvesOf(scale) - 2; }
// The resource of a set made for the scale.
constexpr int resourceFor(const ResourceSet& set, DisplayScale scale) {
    return scale == DisplayScale::x1 ? set.at1 : scale == DisplayScale::x1_5 ? set.at1_5 : set.at2;
}
// "1", "1.5" or "2".
constexpr const char* nameOf(DisplayScale scale) {
    return scale == DisplayScale::x1 ? "1" : scale == DisplayScale::x1_5 ? "1.5" : "2";
}

// How far below an offered scale a factor may fall and still take it: a
// factor computed from a resolution (143.9 dpi / 96, or 144 dpi stored as a
// rounded fraction) lands a hair under the scale it means, while a factor
// meant as less (1.49) stays below.
constexpr double kFactorTolerance = 0.005;

// The one rule by which a factor from a host, a window system or the user
// becomes a scale: the largest offered scale not above it (within the
// tolerance). Factors below 1, and what is not a number, draw at 1.
constexpr DisplayScale offeredScaleFor(double factor) {
    DisplayScale chosen = DisplayScale::x1;
    for (DisplayScale scale : kDisplayScales)
        if (factor + kFactorTolerance >= factorOf(scale)) chosen = scale;  // false for NaN
    return chosen;
}

namespace detail {
constexpr int64_t floorDiv(int64_t a, int64_t b) {
    const int64_t q = a / b;
    return a % b != 0 && (a < 0) != (b < 0) ? q - 1 : q;
}
constexpr int32_t clampedToInt32(int64_t v) {
    return v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : static_cast<int32_t>(v);
}
}  // namespace detail

// round(units x s), halves up: the pixel edge of a logical edge.
constexpr int32_t toPixels(int32_t units, DisplayScale scale) {
    return detail::clampedToInt32(detail::floorDiv(int64_t{units} * halvesOf(scale) + 1, 2));
}
constexpr CRect toPixels(const CRect& units, DisplayScale scale) {
    return CRect(toPixels(units.left, scale), toPixels(units.top, scale), toPixels(units.right, scale),
                 toPixels(units.bottom, scale));
}
// floor(pixel / s): the logical unit a pixel lies in.
constexpr int32_t toUnits(int32_t pixel, DisplayScale scale) {
    return detail::clampedToInt32(detail::floorDiv(int64_t{pixel} * 2, halvesOf(scale)));
}
constexpr CPoint toUnits(const CPoint& pixel, DisplayScale scale) {
    return CPoint(toUnits(pixel.h, scale), toUnits(pixel.v, scale));
}

}  // namespace scaling
