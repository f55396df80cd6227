#include <algorithm>
#include <cmath>

#include "assetgen/pictures.h"
#include "assetgen/shapes.h"

namespace assetgen {

// The desktop icon: a white target cube in the marker's rings on a dark rounded tile. Drawn at
// each size rather than scaled, so the thin rings stay sharp on a 48-pixel icon.
Canvas drawIcon(int size) {
    const float s = size / 256.0f;  // the design is laid out on 256 x 256
    const float c = 128 * s;
    Canvas canvas(size, size);
    const Mask rounded = Mask::fromDistance(size, size, [s](float x, float y) {
        // A box shrunk by the corner radius, then grown back: rounded corners.
        return shape::box(x, y, 44 * s, 44 * s, 212 * s, 212 * s) - 28 * s;
    });
    canvas.paint(rounded, vertical(rgb(18, 30, 60), rgb(6, 10, 24), 16 * s, 240 * s));

    // The cube, seen from a little below and to the left, as targets come down the corridor.
    const shape::Point front[4] = {
        {c - 34 * s, c - 26 * s}, {c + 26 * s, c - 26 * s}, {c + 26 * s, c + 34 * s}, {c - 34 * s, c + 34 * s}};
    const float dx = 14 * s, dy = -14 * s;
    const Mask face = Mask::fromDistance(size, size, [&](float x, float y) {
        return shape::polygon(x, y, {front[0], front[1], front[2], front[3]});
    });
    const Mask top = Mask::fromDistance(size, size, [&](float x, float y) {
        return shape::polygon(
            x, y, {front[0], {front[0].x + dx, front[0].y + dy}, {front[1].x + dx, front[1].y + dy}, front[1]});
    });
    const Mask side = Mask::fromDistance(size, size, [&](float x, float y) {
        return shape::polygon(
            x, y, {front[1], {front[1].x + dx, front[1].y + dy}, {front[2].x + dx, front[2].y + dy}, front[2]});
    });
    canvas.paint(top, solid(rgb(220, 220, 220)));
    canvas.paint(side, solid(rgb(184, 184, 184)));
    canvas.paint(face, solid(rgb(255, 255, 255)));

    // The marker's rings and ticks around it, with their glow.
    const Mask marker = Mask::fromDistance(size, size, [&](float x, float y) {
        float d = shape::ring(x, y, c, c, 84 * s, std::max(2.5f * s, 1.2f));
        d = std::min(d, shape::ring(x, y, c, c, 64 * s, std::max(1.5f * s, 0.8f)));
        // Whole quarter turns, exact in every build, no sine needed.
        for (int i = 0; i < 4; ++i) {
            const float ca = i == 0 ? 1.0f : i == 2 ? -1.0f : 0.0f;
            const float sa = i == 1 ? 1.0f : i == 3 ? -1.0f : 0.0f;
            d = std::min(d, shape::segment(x, y, {c + 72 * s * ca, c + 72 * s * sa},
                                           {c + 100 * s * ca, c + 100 * s * sa}, std::max(3.0f * s, 1.2f)));
        }
        return d;
    });
    canvas.glow(marker.blurred(std::max(1, static_cast<int>(5 * s))), solid(rgb(60, 220, 255, 0.8f)));
    canvas.paint(marker, solid(rgb(120, 235, 255)));
    return canvas;
}

}  // namespace assetgen
