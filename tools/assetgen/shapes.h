#pragma once
// Signed distances (pixels, negative inside) of the few shapes the pictures are drawn from.

#include <algorithm>
#include <cmath>
#include <vector>

namespace assetgen::shape {

struct Point {
    float x, y;
};

inline float circle(float x, float y, float cx, float cy, float r) { return std::hypot(x - cx, y - cy) - r; }
inline float ring(float x, float y, float cx, float cy, float r, float halfWidth) {
    return std::fabs(std::hypot(x - cx, y - cy) - r) - halfWidth;
}
inline float box(float x, float y, float x0, float y0, float x1, float y1) {
    const float dx = std::max(x0 - x, x - x1), dy = std::max(y0 - y, y - y1);
    if (dx <= 0 && dy <= 0) return std::max(dx, dy);
    return std::hypot(std::max(dx, 0.0f), std::max(dy, 0.0f));
}
// A stroke of half width `halfWidth` from a to b with round ends.
inline float segment(float x, float y, Point a, Point b, float halfWidth) {
    const float px = x - a.x, py = y - a.y, vx = b.x - a.x, vy = b.y - a.y;
    const float len2 = vx * vx + vy * vy;
    const float t = len2 > 0 ? std::clamp((px * vx + py * vy) / len2, 0.0f, 1.0f) : 0.0f;
    return std::hypot(px - vx * t, py - vy * t) - halfWidth;
}
// Any simple polygon, either winding.
inline float polygon(float x, float y, const std::vector<Point>& v) {
    float d = 1e30f, sign = 1;
    for (std::size_t i = 0, j = v.size() - 1; i < v.size(); j = i++) {
        const float ex = v[j].x - v[i].x, ey = v[j].y - v[i].y;
        const float wx = x - v[i].x, wy = y - v[i].y;
        const float t = std::clamp((wx * ex + wy * ey) / (ex * ex + ey * ey), 0.0f, 1.0f);
        d = std::min(d, std::hypot(wx - ex * t, wy - ey * t));
        const bool c1 = y >= v[i].y, c2 = y<v[j].y, c3 = ex * wy> ey * wx;
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) sign = -sign;
    }
    return sign * d;
}
// Angle of (x, y) about (cx, cy) in 0..2pi, clockwise on screen from +x.
inline float angleAbout(float x, float y, float cx, float cy) {
    const float a = std::atan2(y - cy, x - cx);
    return a < 0 ? a + 6.28318531f : a;
}

}  // namespace assetgen::shape
