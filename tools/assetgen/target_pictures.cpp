/*
 * Draws the layers of a round aiming mark on a 256 by 256 canvas. drawTarget picks a shape by
 * layer number and describes it as a signed distance, taking the minimum of its parts to join
 * them; Mask::fromDistance turns that into a mask and layered colours it. arcs and polar share one
 * fixed centre, so the layers line up when stacked.
 */
#include <algorithm>
#include <cmath>

#include "assetgen/pictures.h"
#include "assetgen/shapes.h"

namespace assetgen {

namespace {
constexpr int kSize = 256;
constexpr float kCentre = 128, kTau = 6.28318531f;

// Distance to the nearest of `count` arcs of `span` radians on a ring (rounded ends).
float arcs(float x, float y, float radius, float halfWidth, int count, float span, float start) {
    const float angle = shape::angleAbout(x, y, kCentre, kCentre);
    const float step = kTau / count;
    // Position within one repeat, counted from the start of an arc. The added turns keep fmod's
    // argument from going negative.
    float local = std::fmod(angle - start + kTau * 4, step);
    // Past the middle of the gap the next arc is nearer. With three arcs of 1.25 a repeat is
    // 2.094, so 2.0 becomes -0.094: just short of the next start.
    if (local > step / 2 + span / 2) local -= step;
    const float outside = std::max(0.0f, std::fabs(local - span / 2) - span / 2);
    const float r = std::hypot(x - kCentre, y - kCentre);
    const float along = outside * radius;
    const float across = r - radius;
    // along is zero beside the arc itself, so only points past an end combine both distances,
    // which rounds it.
    return std::hypot(along, across) - halfWidth;
}

shape::Point polar(float radius, float angle) {
    return {kCentre + radius * std::cos(angle), kCentre + radius * std::sin(angle)};
}

// Each layer: a thin dark rim so it reads over white targets and grey fog, a soft glow, the ink.
Canvas layered(const Mask& ink, Rgba colour, float glowStrength) {
    Canvas canvas(kSize, kSize);
    canvas.paint(ink.grown(2).blurred(1), solid(rgb(0, 16, 32, 0.55f)));
    // glowStrength replaces the ink's own alpha here.
    canvas.glow(ink.blurred(4), solid(Rgba{colour.r, colour.g, colour.b, glowStrength}));
    canvas.paint(ink, solid(colour));
    return canvas;
}
}  // namespace

// Layer 1 pulses and turns once every 100 frames, 2 and 3 turn against each other, 4 stands still
// on top; all four share the centre, which is the aim point.
Canvas drawTarget(const Faces&, int layer) {
    switch (layer) {
        case 1: {
            const Mask ink = Mask::fromDistance(kSize, kSize, [](float x, float y) {
                float d = arcs(x, y, 112, 2.0f, 16, kTau / 16 * 0.55f, 0);
                for (int i = 0; i < 3; ++i) {
                    const float a = kTau / 3 * i - kTau / 4;
                    // Wedges with their tips inward, the first at the top because y grows
                    // downward.
                    d = std::min(d,
                                 shape::polygon(x, y, {polar(104, a), polar(122, a - 0.07f), polar(122, a + 0.07f)}));
                }
                return d;
            });
            return layered(ink, rgb(120, 225, 255, 0.8f), 0.35f);
        }
        case 2: {
            const Mask ink = Mask::fromDistance(kSize, kSize, [](float x, float y) {
                return std::min(arcs(x, y, 94, 3.5f, 3, 1.25f, 0.3f), arcs(x, y, 84, 1.0f, 3, 0.9f, 0.5f));
            });
            return layered(ink, rgb(70, 255, 200), 0.45f);
        }
        case 3: {
            const Mask ink = Mask::fromDistance(kSize, kSize, [](float x, float y) {
                float d = arcs(x, y, 66, 1.5f, 2, 1.9f, 0.2f);
                for (int i = 0; i < 4; ++i) {
                    const float a = kTau / 4 * i + kTau / 8;
                    // Chevrons point inward, on the diagonals between the arms of layer 4 while
                    // unturned.
                    const shape::Point tip = polar(50, a), left = polar(64, a - 0.16f), right = polar(64, a + 0.16f);
                    d = std::min(
                        d, std::min(shape::segment(x, y, tip, left, 2.0f), shape::segment(x, y, tip, right, 2.0f)));
                }
                return d;
            });
            return layered(ink, rgb(255, 110, 170), 0.4f);
        }
        // Reached by 4 and by any other number.
        default: {
            const Mask ink = Mask::fromDistance(kSize, kSize, [](float x, float y) {
                float d = shape::circle(x, y, kCentre, kCentre, 3.0f);
                for (int i = 0; i < 4; ++i) {
                    const float a = kTau / 4 * i;
                    d = std::min(d, shape::segment(x, y, polar(16, a), polar(44, a), 2.0f));
                }
                return std::min(d, shape::ring(x, y, kCentre, kCentre, 30, 1.0f));
            });
            return layered(ink, rgb(255, 255, 255), 0.3f);
        }
    }
}

}  // namespace assetgen
