#include <algorithm>
#include <cmath>

#include "assetgen/pictures.h"
#include "assetgen/shapes.h"

namespace assetgen {

// Added at (240, 50) onto a dark strip 90 pixels high: 160 wide so it sits in the middle of the
// window, light on black so the strip shows through everywhere else.
Canvas drawLevelUp(const Faces& faces) {
    constexpr int kWidth = 160, kHeight = 90;
    Canvas light(kWidth, kHeight);
    light.fill(solid(rgb(0, 0, 0)));
    const Mask chevrons = Mask::fromDistance(kWidth, kHeight, [](float x, float y) {
        float d = 1e9f;
        for (int i = 0; i < 3; ++i) {
            const float top = 6.0f + 8 * i;
            d = std::min(d, shape::segment(x, y, {68, top + 8}, {80, top}, 1.6f));
            d = std::min(d, shape::segment(x, y, {80, top}, {92, top + 8}, 1.6f));
        }
        return d;
    });
    light.glow(chevrons.blurred(3), solid(rgb(255, 150, 40, 0.8f)));
    light.paint(chevrons, vertical(rgb(255, 250, 210), rgb(255, 170, 60), 6, 30));
    TextStyle style;
    style.pixelSize = 30;
    style.slant = 0.2f;
    style.spacing = 0.5f;
    style.padding = 8;
    const Mask text = faces.latin.render("LevelUp", style);
    const int x = (kWidth - text.width()) / 2, y = 36;
    light.glow(text.blurred(5), solid(rgb(255, 120, 20, 0.9f)), x, y);
    light.paint(text, vertical(rgb(255, 255, 235), rgb(255, 190, 60), y + 8.0f, y + text.height() - 8.0f), x, y);
    // Two thin rules frame the word; they fade at the ends so the strip's edge stays clean.
    const Mask rules = Mask::fromDistance(kWidth, kHeight, [](float x, float y) {
        return std::min(shape::box(x, y, 6, 34, 154, 34.8f), shape::box(x, y, 6, 84, 154, 84.8f));
    });
    light.paint(rules, [](float x, float) {
        const float edge = std::clamp(std::min(x - 6, 154 - x) / 40.0f, 0.0f, 1.0f);
        return rgb(255, 170, 60, edge);
    });
    return asAdditive(light);
}

}  // namespace assetgen
