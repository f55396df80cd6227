#include <algorithm>
#include <cmath>

#include "assetgen/pictures.h"
#include "assetgen/shapes.h"

namespace assetgen {

// Drawn with its top left at (150, 100) over the grid; the menu and the rules start at y 250,
// so the picture ends 4 pixels above them, and 10 short of the right edge.
Canvas drawTitle(const Faces& faces) {
    constexpr int kWidth = 480, kHeight = 146;
    Canvas canvas(kWidth, kHeight);
    // A reticle behind the first letter ties the name to the game.
    const Mask reticle = Mask::fromDistance(kWidth, kHeight, [](float x, float y) {
        const float cx = 62, cy = 62;
        float d = shape::ring(x, y, cx, cy, 52, 2.0f);
        d = std::min(d, shape::ring(x, y, cx, cy, 40, 1.0f));
        d = std::min(d, shape::segment(x, y, {cx - 62, cy}, {cx - 30, cy}, 1.5f));
        d = std::min(d, shape::segment(x, y, {cx + 30, cy}, {cx + 62, cy}, 1.5f));
        d = std::min(d, shape::segment(x, y, {cx, cy - 62}, {cx, cy - 30}, 1.5f));
        return d;
    });
    canvas.glow(reticle.blurred(3), solid(rgb(60, 170, 255, 0.5f)));
    canvas.paint(reticle, solid(rgb(90, 200, 255, 0.75f)));
    paintName(canvas, faces, 80, kWidth / 2, 6);
    // The underline: an orange blade fading out, with the streaks' gold at its tip.
    const Mask blade = Mask::fromDistance(kWidth, kHeight, [](float x, float y) {
        return shape::polygon(x, y, {{18, 122}, {446, 122}, {436, 129}, {8, 129}});
    });
    canvas.glow(blade.blurred(4), solid(rgb(255, 140, 40, 0.5f)));
    canvas.paint(blade, horizontal(rgb(255, 230, 150), rgb(255, 110, 30, 0.2f), 8, 446));
    const Mask ticks = Mask::fromDistance(kWidth, kHeight, [](float x, float y) {
        float d = 1e9f;
        for (int i = 0; i < 12; ++i) d = std::min(d, shape::box(x, y, 300.0f + 12 * i, 134, 306.0f + 12 * i, 137));
        return d;
    });
    canvas.paint(ticks, solid(rgb(90, 210, 255, 0.85f)));
    return canvas;
}

}  // namespace assetgen
