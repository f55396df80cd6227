#include <algorithm>
#include <cmath>

#include "assetgen/pictures.h"
#include "assetgen/shapes.h"

namespace assetgen {

// Added at full strength over the table: ranks 1 to 5 at x 170 from y 90, ranks 6 to 10 at x 5
// from y 310, 25 pixels apart, white text 16 pixels high. Light only where it helps the rows:
// a dim bar behind each, warmer for the first three, and the heading above them.
Canvas drawRanking(const Faces& faces) {
    Canvas light(640, 480);
    light.fill(solid(rgb(0, 0, 0)));
    const Rgba medals[3] = {rgb(150, 110, 20), rgb(100, 110, 130), rgb(130, 70, 30)};
    for (int rank = 1; rank <= 10; ++rank) {
        const float x = rank <= 5 ? 160.0f : 0.0f, y = rank <= 5 ? 90.0f + 25 * (rank - 1) : 185.0f + 25 * (rank - 1);
        const float length = 350;
        const Rgba tint = rank <= 3 ? medals[rank - 1] : rgb(40, 60, 110);
        const Mask bar = Mask::fromDistance(640, 480, [=](float px, float py) {
            return shape::polygon(px, py, {{x, y - 3}, {x + length, y - 3}, {x + length - 10, y + 20}, {x, y + 20}});
        });
        light.paint(bar, [=](float px, float) {
            const float t = std::clamp((px - x) / length, 0.0f, 1.0f);
            return Rgba{tint.r * 0.55f, tint.g * 0.55f, tint.b * 0.55f, 1.0f - 0.75f * t};
        });
        const Mask badge = Mask::fromDistance(
            640, 480, [=](float px, float py) { return shape::box(px, py, x, y - 3, x + 3, y + 20); });
        light.paint(badge, solid(rank <= 3 ? rgb(255, 200, 80) : rgb(90, 200, 255)));
    }
    const Mask rules = Mask::fromDistance(640, 480, [](float x, float y) {
        return std::min(shape::box(x, y, 160, 222, 640, 223), shape::box(x, y, 0, 296, 480, 297));
    });
    light.paint(rules, [](float x, float y) {
        const float t = y < 260 ? (x - 160) / 480 : 1 - x / 480;
        return rgb(60, 150, 255, 0.7f * std::clamp(1.2f - t, 0.0f, 1.0f));
    });
    TextStyle style;
    style.pixelSize = 46;
    style.slant = 0.16f;
    style.spacing = 1;
    style.padding = 8;
    const Mask heading = faces.latin.render("Ranking", style);
    const int hx = 176, hy = 80 - heading.height() + 8;
    light.glow(heading.blurred(5), solid(rgb(40, 130, 255, 0.8f)), hx, hy);
    light.paint(heading, vertical(rgb(255, 255, 255), rgb(110, 210, 255), hy + 8.0f, hy + heading.height() - 8.0f), hx,
                hy);
    return asAdditive(light);
}

}  // namespace assetgen
