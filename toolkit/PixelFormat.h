// The one pixel format of every buffer the toolkit draws into: a 32-bit
// word 0xAARRGGBB in native byte order, colour premultiplied by alpha.
// Every back end presents these words; the arithmetic is integer only so
// the result is the same, bit for bit, on every platform.
#pragma once

#include <cstdint>

#include "toolkit/CGraphics.h"

namespace pixel {

constexpr uint32_t pack(uint32_t a, uint32_t r, uint32_t g, uint32_t b) { return (a << 24) | (r << 16) | (g << 8) | b; }
constexpr uint32_t alphaOf(uint32_t p) { return p >> 24; }
constexpr uint32_t redOf(uint32_t p) { return (p >> 16) & 0xff; }
constexpr uint32_t greenOf(uint32_t p) { return (p >> 8) & 0xff; }
constexpr uint32_t blueOf(uint32_t p) { return p & 0xff; }

// x * y / 255, rounded to nearest, for x, y in 0..255.
constexpr uint32_t mul255(uint32_t x, uint32_t y) {
    const uint32_t t = x * y + 128;
    return (t + (t >> 8)) >> 8;
}

constexpr uint32_t premultiplied(const CColor& c) {
    return pack(c.alpha, mul255(c.red, c.alpha), mul255(c.green, c.alpha), mul255(c.blue, c.alpha));
}

// A premultiplied colour scaled by a coverage of 0..255.
constexpr uint32_t scaled(uint32_t p, uint32_t coverage) {
    return pack(mul255(alphaOf(p), coverage), mul255(redOf(p), coverage), mul255(greenOf(p), coverage),
                mul255(blueOf(p), coverage));
}

// Porter-Duff "source over destination", both premultiplied.
constexpr uint32_t over(uint32_t src, uint32_t dst) {
    const uint32_t keep = 255 - alphaOf(src);
    return pack(alphaOf(src) + mul255(alphaOf(dst), keep), redOf(src) + mul255(redOf(dst), keep),
                greenOf(src) + mul255(greenOf(dst), keep), blueOf(src) + mul255(blueOf(dst), keep));
}

}  // namespace pixel
