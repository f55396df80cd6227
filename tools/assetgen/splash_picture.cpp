#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "assetgen/pictures.h"
#include "assetgen/shapes.h"

namespace assetgen {

namespace {
struct Vec {
    float x, y, z;
};
Vec operator-(Vec a, Vec b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
float dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec cross(Vec a, Vec b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
Vec normalised(Vec a) {
    const float l = std::sqrt(dot(a, a));
    return {a.x / l, a.y / l, a.z / l};
}

// The game's own camera at rest: eye (500, 100, -300) looking at (500, 40, 500), 60 degrees.
struct Camera {
    Vec eye{500, 100, -300};
    Vec forward = normalised(Vec{500, 40, 500} - eye);
    Vec right = normalised(cross(Vec{0, 1, 0}, forward));
    Vec up = cross(forward, right);
    // 240 / tan(30 degrees). tanf is not correctly rounded, and an optimised build folds the
    // call at compile time while a debug build asks the C library: the two differed in the last
    // bit and moved panel edges. The square root is exact in both.
    float focal = 240.0f * std::sqrt(3.0f);

    float depth(Vec p) const { return dot(p - eye, forward); }
    shape::Point project(Vec p) const {
        const Vec v = p - eye;
        const float z = dot(v, forward);
        return {320 + dot(v, right) / z * focal, 240 - dot(v, up) / z * focal};
    }
};

struct Quad {
    std::vector<shape::Point> corners;
    float depth;
    Rgba colour;
};

// A fixed little generator: the card must come out the same on every build.
struct Dice {
    std::uint32_t state;
    int roll(int n) {
        state = state * 1664525u + 1013904223u;
        return static_cast<int>((state >> 8) % static_cast<std::uint32_t>(n + 1));
    }
};

Rgba shade(Rgba colour, const Camera& camera, Vec centre) {
    const Vec light{500, 100, -200};
    const float distance = std::sqrt(dot(centre - light, centre - light));
    const float lit = std::clamp(1.0f / (0.002f * distance + 1e-8f * distance * distance), 0.0f, 1.4f);
    Rgba c{colour.r * (0.25f + 0.75f * lit), colour.g * (0.25f + 0.75f * lit), colour.b * (0.25f + 0.75f * lit), 1};
    const float fog = std::clamp((camera.depth(centre) - 1000.0f) / 500.0f, 0.0f, 1.0f);
    return mix(c, rgb(150, 150, 150), fog);
}

void addPanels(std::vector<Quad>& quads, const Camera& camera) {
    Dice dice{20061u};
    auto add = [&](Vec a, Vec b, Vec c, Vec d, int column, int row, int rows) {
        Rgba colour = rgb(200 + dice.roll(55), 100 + dice.roll(35), 0);
        if ((column + 4) % rows == row) colour = rgb(255, 0, 0);
        const Vec centre{(a.x + c.x) / 2, (a.y + c.y) / 2, (a.z + c.z) / 2};
        quads.push_back({{camera.project(a), camera.project(b), camera.project(c), camera.project(d)},
                         camera.depth(centre),
                         shade(colour, camera, centre)});
    };
    // Columns from 2 on: nearer panels would cross the camera's near plane.
    for (int c = 2; c < 30; ++c) {
        const float z = 65.0f * c - 300;
        for (int r = 0; r < 3; ++r) {
            const float y = 15.0f + 65 * r;
            for (float x : {300.0f, 700.0f})
                add({x, y, z}, {x, y + 50, z}, {x, y + 50, z + 50}, {x, y, z + 50}, c, r, 3);
        }
        for (int r = 0; r < 6; ++r) {
            const float x = 315.0f + 65 * r;
            for (float y : {210.0f, 0.0f}) add({x, y, z}, {x + 50, y, z}, {x + 50, y, z + 50}, {x, y, z + 50}, c, r, 6);
        }
    }
}

// A white target cube standing in the corridor, faces lit from the camera's side.
void addCube(std::vector<Quad>& quads, const Camera& camera, Vec centre, float half) {
    const float x0 = centre.x - half, x1 = centre.x + half, y0 = centre.y - half, y1 = centre.y + half,
                z0 = centre.z - half, z1 = centre.z + half;
    auto face = [&](Vec a, Vec b, Vec c, Vec d, float light) {
        const Vec mid{(a.x + c.x) / 2, (a.y + c.y) / 2, (a.z + c.z) / 2};
        quads.push_back(
            {{camera.project(a), camera.project(b), camera.project(c), camera.project(d)},
             camera.depth(mid) - 1000,
             rgb(static_cast<int>(255 * light), static_cast<int>(255 * light), static_cast<int>(255 * light))});
    };
    face({x0, y0, z0}, {x1, y0, z0}, {x1, y1, z0}, {x0, y1, z0}, 1.0f);
    face({x0, y1, z0}, {x1, y1, z0}, {x1, y1, z1}, {x0, y1, z1}, 0.86f);
    if (centre.x > camera.eye.x) face({x0, y0, z0}, {x0, y1, z0}, {x0, y1, z1}, {x0, y0, z1}, 0.72f);
    else face({x1, y0, z0}, {x1, y1, z0}, {x1, y1, z1}, {x1, y0, z1}, 0.72f);
}

void paintQuad(Canvas& canvas, const Quad& quad) {
    float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
    for (const auto& p : quad.corners) {
        minX = std::min(minX, p.x);
        minY = std::min(minY, p.y);
        maxX = std::max(maxX, p.x);
        maxY = std::max(maxY, p.y);
    }
    const int left = std::max(0, static_cast<int>(minX) - 1), top = std::max(0, static_cast<int>(minY) - 1);
    const int right = std::min(640, static_cast<int>(maxX) + 2), bottom = std::min(480, static_cast<int>(maxY) + 2);
    if (left >= right || top >= bottom) return;
    const Mask mask = Mask::fromDistance(
        right - left, bottom - top, [&](float x, float y) { return shape::polygon(x + left, y + top, quad.corners); });
    canvas.paint(mask, solid(quad.colour), left, top);
}
}  // namespace

// The opening card, 640 x 480 and opaque: the corridor of the game itself under its name, with a
// target in the marker's sights and a shot on its way.
Canvas drawSplash(const Faces& faces) {
    Canvas canvas(640, 480);
    canvas.fill(solid(rgb(150, 150, 150)));
    const Camera camera;
    std::vector<Quad> quads;
    addPanels(quads, camera);
    addCube(quads, camera, {560, 80, 250}, 22);
    std::stable_sort(quads.begin(), quads.end(), [](const Quad& a, const Quad& b) { return a.depth > b.depth; });
    for (const Quad& quad : quads) paintQuad(canvas, quad);

    // The shot: a cyan streak from below the camera toward the cube.
    const shape::Point from = camera.project({500, 0, 20}), to = camera.project({556, 76, 240});
    const Mask shot =
        Mask::fromDistance(640, 480, [&](float x, float y) { return shape::segment(x, y, from, to, 2.5f); });
    canvas.glow(shot.blurred(5), solid(rgb(60, 220, 255, 0.9f)));
    canvas.paint(shot, solid(rgb(220, 255, 255)));

    // The marker around the cube, as the game draws it.
    const shape::Point aim = camera.project({560, 80, 249});
    const Mask marker = Mask::fromDistance(640, 480, [&](float x, float y) {
        float d = shape::ring(x, y, aim.x, aim.y, 44, 1.6f);
        d = std::min(d, shape::ring(x, y, aim.x, aim.y, 30, 1.0f));
        for (int i = 0; i < 4; ++i) {
            const float a = 1.5707963f * i;
            d = std::min(d, shape::segment(x, y, {aim.x + 36 * std::cos(a), aim.y + 36 * std::sin(a)},
                                           {aim.x + 54 * std::cos(a), aim.y + 54 * std::sin(a)}, 1.5f));
        }
        return d;
    });
    canvas.paint(marker.grown(2).blurred(1), solid(rgb(0, 16, 32, 0.5f)));
    canvas.paint(marker, solid(rgb(120, 235, 255)));

    // A vignette draws the eye to the middle of the corridor.
    canvas.paint(Mask::fromDistance(640, 480, [](float, float) { return -1.0f; }), [](float x, float y) {
        const float r = std::hypot((x - 320) / 320, (y - 250) / 240);
        return rgb(0, 0, 0, 0.6f * std::clamp(r - 0.45f, 0.0f, 1.0f));
    });
    // A dark band carries the name across the upper corridor.
    canvas.paint(Mask::fromDistance(640, 480, [](float x, float y) { return shape::box(x, y, -10, 62, 650, 198); }),
                 vertical(rgb(4, 8, 20, 0.55f), rgb(4, 8, 20, 0.85f), 62, 198));
    canvas.paint(Mask::fromDistance(640, 480,
                                    [](float x, float y) {
                                        return std::min(shape::box(x, y, -10, 62, 650, 64),
                                                        shape::box(x, y, -10, 196, 650, 198));
                                    }),
                 horizontal(rgb(255, 150, 40), rgb(90, 200, 255), 0, 640));
    paintName(canvas, faces, 100, 320, 72);
    return canvas;
}

}  // namespace assetgen
