#include <algorithm>
#include <cmath>

#include "assetgen/pictures.h"
#include "assetgen/shapes.h"

namespace assetgen {

// Drawn over the pause menu: the labels "Return", "Title", "End" at x 200, y 250 to 350 show
// through a clear window; the rest of the screen is dimmed, as a game held still.
Canvas drawPause(const Faces& faces) {
    Canvas canvas(640, 480);
    constexpr float x0 = 166, y0 = 236, x1 = 474, y1 = 372;
    const Mask window =
        Mask::fromDistance(640, 480, [&](float x, float y) { return shape::box(x, y, x0, y0, x1, y1); });
    Mask veil(640, 480);
    veil.unite(Mask::fromDistance(640, 480, [](float, float) { return -1.0f; }));
    veil.cut(window);
    canvas.paint(veil, [](float, float y) {
        // Horizontal scan lines, as on a stopped monitor.
        const float line = (static_cast<int>(y) % 3 == 0) ? 0.12f : 0.0f;
        return rgb(0, 4, 12, 0.42f + line);
    });
    canvas.paint(Mask::fromDistance(640, 480,
                                    [&](float x, float y) {
                                        return std::fabs(shape::box(x, y, x0 - 2, y0 - 2, x1 + 2, y1 + 2)) - 1.0f;
                                    }),
                 solid(rgb(90, 200, 255, 0.9f)));
    canvas.paint(Mask::fromDistance(640, 480,
                                    [&](float x, float y) {
                                        return std::min(shape::box(x, y, x1 - 60, y1 + 5, x1 + 3, y1 + 9),
                                                        shape::box(x, y, x0 - 3, y0 - 9, x0 + 90, y0 - 5));
                                    }),
                 solid(rgb(255, 150, 40)));

    // The pause sign and the word above the window.
    const Mask bars = Mask::fromDistance(640, 480, [](float x, float y) {
        return std::min(shape::box(x, y, 170, 160, 181, 206), shape::box(x, y, 190, 160, 201, 206));
    });
    canvas.glow(bars.blurred(4), solid(rgb(60, 170, 255, 0.6f)));
    canvas.paint(bars, vertical(rgb(255, 255, 255), rgb(90, 200, 255), 160, 206));
    TextStyle style;
    style.pixelSize = 52;
    style.slant = 0.16f;
    style.spacing = 1;
    style.padding = 10;
    const Mask word = faces.latin.render("Pause", style);
    Lettering lettering;
    lettering.fill = vertical(rgb(255, 255, 255), rgb(90, 200, 255), 160, 206);
    lettering.outline = rgb(4, 12, 30);
    lettering.outlineWidth = 3;
    lettering.glow = rgb(60, 170, 255, 0.5f);
    lettering.glowRadius = 6;
    letter(canvas, word, 214, 206 - word.height() + 10, lettering);
    return canvas;
}

}  // namespace assetgen
