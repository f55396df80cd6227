#include <algorithm>
#include <cmath>

#include "assetgen/pictures.h"
#include "assetgen/shapes.h"

namespace assetgen {

namespace {
// Corner brackets of a frame, `arm` pixels long.
float brackets(float x, float y, float x0, float y0, float x1, float y1, float arm, float halfWidth) {
    float d = 1e9f;
    for (const auto& [cx, cy, sx, sy] : {std::tuple{x0, y0, 1.f, 1.f}, std::tuple{x1, y0, -1.f, 1.f},
                                         std::tuple{x0, y1, 1.f, -1.f}, std::tuple{x1, y1, -1.f, -1.f}}) {
        d = std::min(d, shape::segment(x, y, {cx, cy}, {cx + sx * arm, cy}, halfWidth));
        d = std::min(d, shape::segment(x, y, {cx, cy}, {cx, cy + sy * arm}, halfWidth));
    }
    return d;
}
}  // namespace

// Under the result screen's texts: the prompt at (150, 200), the menu at x 200 from y 250, the
// name at (350, 260), the place at (350, 315) and the points at (350, 335). The grid shows
// around the panel.
Canvas drawGameOver(const Faces& faces) {
    Canvas canvas(640, 480);
    constexpr float x0 = 124, y0 = 188, x1 = 584, y1 = 388;
    canvas.paint(Mask::fromDistance(640, 480, [&](float x, float y) { return shape::box(x, y, x0, y0, x1, y1); }),
                 vertical(rgb(10, 16, 36, 0.86f), rgb(4, 6, 16, 0.9f), y0, y1));
    canvas.paint(Mask::fromDistance(
                     640, 480, [&](float x, float y) { return std::fabs(shape::box(x, y, x0, y0, x1, y1)) - 0.75f; }),
                 solid(rgb(60, 170, 255, 0.7f)));
    canvas.paint(
        Mask::fromDistance(640, 480,
                           [&](float x, float y) { return brackets(x, y, x0 - 4, y0 - 4, x1 + 4, y1 + 4, 22, 1.5f); }),
        solid(rgb(255, 150, 40)));
    // Rule under the prompt, the column divider and the name field's underline.
    canvas.paint(Mask::fromDistance(
                     640, 480,
                     [](float x, float y) {
                         return std::min({shape::box(x, y, 140, 232, 568, 233), shape::box(x, y, 328, 246, 329, 376)});
                     }),
                 solid(rgb(60, 140, 220, 0.55f)));
    const Mask field =
        Mask::fromDistance(640, 480, [](float x, float y) { return shape::box(x, y, 346, 281, 566, 283); });
    canvas.glow(field.blurred(3), solid(rgb(60, 170, 255, 0.6f)));
    canvas.paint(field, horizontal(rgb(140, 230, 255), rgb(60, 140, 255, 0.3f), 346, 566));

    TextStyle style;
    style.pixelSize = 62;
    style.slant = 0.16f;
    style.spacing = 1;
    style.padding = 12;
    const Mask heading = faces.latin.render("GameOver", style);
    Lettering lettering;
    lettering.fill = vertical(rgb(255, 235, 170), rgb(255, 70, 40), 70, 140);
    lettering.outline = rgb(30, 4, 4);
    lettering.outlineWidth = 3;
    lettering.glow = rgb(255, 60, 20, 0.6f);
    lettering.glowRadius = 7;
    letter(canvas, heading, 320 - heading.width() / 2, 62, lettering);
    return canvas;
}

}  // namespace assetgen
