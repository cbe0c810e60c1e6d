// Signed distance functions (pixels, negative inside) of the shapes the
// artwork is built from.
#pragma once

#include <algorithm>
#include <cmath>

namespace artwork {

inline float circleDistance(float x, float y, float cx, float cy, float r) { return std::hypot(x - cx, y - cy) - r; }

// Rectangle given by its edges in continuous pixel coordinates, corners
// rounded with radius r.
inline float roundRectDistance(float x, float y, float left, float top, float right, float bottom, float r) {
    float cx = (left + right) * 0.5f, cy = (top + bottom) * 0.5f;
    float hx = (right - left) * 0.5f - r, hy = (bottom - top) * 0.5f - r;
    float qx = std::fabs(x - cx) - hx, qy = std::fabs(y - cy) - hy;
    float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
    return outside + std::min(std::max(qx, qy), 0.0f) - r;
}

// Line from (ax, ay) to (bx, by) with round caps, total width w.
inline float segmentDistance(float x, float y, float ax, float ay, float bx, float by, float w) {
    float px = x - ax, py = y - ay, dx = bx - ax, dy = by - ay;
    float len2 = dx * dx + dy * dy;
    float t = len2 > 0.0f ? std::clamp((px * dx + py * dy) / len2, 0.0f, 1.0f) : 0.0f;
    return std::hypot(px - dx * t, py - dy * t) - w * 0.5f;
}

}  // namespace artwork
