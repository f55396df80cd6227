/*
 * Builds the matrices that take world points to eye space and on to clip space. The element at a
 * row and column is m[column * 4 + row], and vectors are columns, so a projection goes on the left
 * of the view in multiply.
 */
#include "platform/render/view_math.h"

#include <cmath>

namespace platform::renderer {

Mat4 multiply(const Mat4& a, const Mat4& b) {
    Mat4 r;
    for (int col = 0; col < 4; ++col)
        for (int row = 0; row < 4; ++row) {
            float sum = 0;
            for (int k = 0; k < 4; ++k) sum += a.m[k * 4 + row] * b.m[col * 4 + k];
            r.m[col * 4 + row] = sum;
        }
    return r;
}

Mat4 lookAt(Vec3 eye, Vec3 target, Vec3 up) {
    Vec3 forward = normalised(sub(target, eye));
    // Left-handed: right = up x forward.
    Vec3 right = normalised(cross(up, forward));
    if (dot(right, right) == 0) right = {1, 0, 0};  // up parallel to the view: any right will do
    // Already of unit length when forward and right are perpendicular unit vectors, so it is not
    // normalised again.
    Vec3 trueUp = cross(forward, right);
    Mat4 r;
    const Vec3 rows[3] = {right, trueUp, forward};
    for (int i = 0; i < 3; ++i) {
        r.m[0 * 4 + i] = rows[i].x;
        r.m[1 * 4 + i] = rows[i].y;
        r.m[2 * 4 + i] = rows[i].z;
        // Moves the eye to the origin: from (0, 0, -300) looking at (0, 0, 0), the target lands at
        // depth 300.
        r.m[3 * 4 + i] = -dot(rows[i], eye);
    }
    return r;
}

Mat4 perspective(float fovY, float aspect, float nearZ, float farZ) {
    float f = 1.0f / std::tan(fovY / 2);
    Mat4 r;
    // Mat4 starts as the identity; m[15] must be 0 here so that w is the eye depth alone.
    for (float& v : r.m) v = 0;
    r.m[0] = f / aspect;
    r.m[5] = f;
    // With near 1 and far 3 this is 2 and m[14] is -3: depth 1 gives -1 / 1 = -1, depth 3 gives 3
    // / 3 = 1. Near and far must differ.
    r.m[10] = (farZ + nearZ) / (farZ - nearZ);
    r.m[11] = 1;
    r.m[14] = -2 * farZ * nearZ / (farZ - nearZ);
    return r;
}

Mat4 screenOrtho(float width, float height) {
    Mat4 r;
    r.m[0] = 2 / width;
    // Negative because screen y runs down: at height 480, y 0 maps to 1 and y 480 to -1.
    r.m[5] = -2 / height;
    r.m[12] = -1;
    r.m[13] = 1;
    return r;
}

}  // namespace platform::renderer
