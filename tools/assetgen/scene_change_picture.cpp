#include <algorithm>
#include <cmath>

#include "assetgen/pictures.h"
#include "assetgen/shapes.h"

namespace assetgen {

namespace {
constexpr float kCentreX = 320, kCentreY = 240;
constexpr float kOverlap = 4;  // each half reaches this far past the seam, so no pixel slips through

// The seam's zigzag: odd about the centre row, so the half-turned copy's teeth fill its gaps.
float seamOffset(float y) {
    const float period = 48, amplitude = 9;
    float t = std::fmod((y - kCentreY) / period + 0.25f, 1.0f);
    if (t < 0) t += 1;
    return amplitude * (4 * std::fabs(t - 0.5f) - 1);
}

// While the wipe rests open, the half turned by pi stands with its centre at (30, 220) and
// shows its seam edge along the screen's left side, where the status bar's texts start: at
// x = 5 in rows 320 to 337, at x = 36 to 38 in rows 360 to 417. In the picture rows that land
// there the seam runs straight instead of zigzagging, and steps 31 pixels deeper behind
// "Points", so the band ends left of every text. Straight and step are mirrored about the centre
// row, as the zigzag is, so the halves still meet when closed; the mirrored step widens the
// left band to 58 pixels in rows 96 to 126, where no text of the game stands at the edge.
float windowOf(float row, float first, float last, float ramp) {
    return std::clamp(std::min(row - (first - ramp), (last + ramp) - row) / ramp, 0.0f, 1.0f);
}

float seamWithStatusStep(float y) {
    const float mirrored = 2 * kCentreY - y;
    const float straight = windowOf(y, 36, 148, 8) + windowOf(mirrored, 36, 148, 8);
    // The mirrored step is shallower by most of the two halves' overlap.
    const float step = 31 * windowOf(y, 118, 144, 6) - 24 * windowOf(mirrored, 118, 144, 6);
    return seamOffset(y) * (1 - straight) + step;
}

// Depth inside this half, in pixels from its seam.
float insideDepth(float x, float y) { return x - (kCentreX + seamWithStatusStep(y) - kOverlap); }

// The whole closed screen, symmetric under the half turn, so both halves show one design.
Rgba closedScreen(float x, float y) {
    const float dx = x - kCentreX, dy = y - kCentreY, r = std::hypot(dx, dy);
    Rgba c = mix(rgb(22, 34, 62), rgb(5, 8, 18), std::clamp(r / 420.0f, 0.0f, 1.0f));
    const float u = std::fabs(std::fmod(std::fabs(dx + dy), 24.0f) - 12.0f);
    const float v = std::fabs(std::fmod(std::fabs(dx - dy), 24.0f) - 12.0f);
    const float lattice =
        std::max(std::clamp(1.2f - (12.0f - u), 0.0f, 1.0f), std::clamp(1.2f - (12.0f - v), 0.0f, 1.0f));
    c = mix(c, rgb(40, 70, 120), 0.35f * lattice);
    auto ringCover = [r](float radius, float halfWidth) {
        return std::clamp(halfWidth + 0.5f - std::fabs(r - radius), 0.0f, 1.0f);
    };
    c = mix(c, rgb(40, 90, 150), 0.8f * ringCover(205, 1.0f));
    c = mix(c, rgb(90, 200, 255), ringCover(88, 2.5f));
    c = mix(c, rgb(60, 140, 220), ringCover(72, 1.0f));
    // Four ticks on the emblem, on the axes.
    const float tick = std::min(std::fabs(dx), std::fabs(dy));
    if (tick < 2.0f && r > 96 && r < 124) c = mix(c, rgb(255, 160, 50), std::clamp(2.0f - tick, 0.0f, 1.0f));
    if (r < 5) c = mix(c, rgb(255, 160, 50), std::clamp(5 - r, 0.0f, 1.0f));
    return c;
}
}  // namespace

Canvas drawSceneChange(const Faces&) {
    Canvas canvas(640, 480);
    canvas.fill([](float x, float y) {
        const float depth = insideDepth(x, y);
        Rgba c = closedScreen(x, y);
        // A lit bevel and two accent lines follow the seam; they are what stays in view at the
        // screen's edges while the wipe rests open.
        c = mix(c, rgb(120, 170, 230), std::clamp(1.0f - depth / 6.0f, 0.0f, 1.0f) * 0.5f);
        c = mix(c, rgb(255, 150, 40), std::clamp(1.6f - std::fabs(depth - 11.5f), 0.0f, 1.0f));
        c = mix(c, rgb(90, 210, 255), std::clamp(1.0f - std::fabs(depth - 18.5f), 0.0f, 1.0f) * 0.8f);
        c.a = std::clamp(depth + 0.5f, 0.0f, 1.0f);
        return c;
    });
    return canvas;
}

}  // namespace assetgen
