#pragma once
// Small matrix helpers for the game's left-handed world (x right, y up, z away from the eye).
// Matrices are column-major, as OpenGL takes them.

#include "platform/platform.h"

#include <cmath>

namespace platform::renderer {

struct Mat4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
};

// Inline: the frame builder calls these for every vertex.
inline Vec3 sub(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vec3 cross(Vec3 a, Vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
inline float dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
// A position on a pixel's corner: texels drawn one to one from there fall on whole pixels.
inline bool onWholePixel(double v) { return v == std::floor(v); }
inline Vec3 normalised(Vec3 v) {  // the zero vector stays zero
    float length = std::sqrt(dot(v, v));
    if (length <= 0) return {0, 0, 0};
    return {v.x / length, v.y / length, v.z / length};
}

Mat4 multiply(const Mat4& a, const Mat4& b);  // a * b: b applies first
// Eye space keeps the world's handedness: +z looks from the eye toward the target.
Mat4 lookAt(Vec3 eye, Vec3 target, Vec3 up);
// Vertical field of view in radians; maps eye-space depth near..far to OpenGL's -1..1.
Mat4 perspective(float fovY, float aspect, float nearZ, float farZ);
// Screen pixels (y down, 640 x 480) to clip space.
Mat4 screenOrtho(float width, float height);

}  // namespace platform::renderer
