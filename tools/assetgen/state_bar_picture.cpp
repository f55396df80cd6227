#include <algorithm>
#include <cmath>

#include "assetgen/pictures.h"
#include "assetgen/shapes.h"

namespace assetgen {

// One plate; at rest only its right part is in the window, and its value text stands 160 to 205
// pixels in from its left edge and 20 down, in the default font. The body runs from row 9 to the
// bottom so the 40-pixel staircase of plates reads as one block.
Canvas drawStateBar(const Faces&) {
    constexpr int kWidth = 400, kHeight = 40;
    Canvas canvas(kWidth, kHeight);
    using shape::Point;
    const std::vector<Point> body{{0, 9}, {392, 9}, {372, 40}, {0, 40}};
    const std::vector<Point> accent{{364, 9}, {384, 9}, {364, 40}, {344, 40}};
    const std::vector<Point> tab{{250, 2}, {350, 2}, {354, 9}, {246, 9}};
    canvas.paint(Mask::fromDistance(kWidth, kHeight, [&](float x, float y) { return shape::polygon(x, y, body); }),
                 vertical(rgb(24, 40, 78, 0.88f), rgb(6, 12, 28, 0.92f), 9, 40));
    // Fine diagonal hatching toward the right end, where the plate shows.
    canvas.paint(Mask::fromDistance(kWidth, kHeight,
                                    [&](float x, float y) {
                                        const float stripe = std::fabs(std::fmod(x + y, 8.0f) - 4.0f) - 3.0f;
                                        return std::max(shape::polygon(x, y, body), stripe);
                                    }),
                 horizontal(rgb(70, 120, 200, 0.0f), rgb(70, 120, 200, 0.22f), 220, 340));
    canvas.paint(Mask::fromDistance(kWidth, kHeight, [&](float x, float y) { return shape::polygon(x, y, tab); }),
                 solid(rgb(14, 26, 52, 0.9f)));
    canvas.paint(Mask::fromDistance(kWidth, kHeight,
                                    [](float x, float y) {
                                        float d = 1e9f;
                                        for (int i = 0; i < 6; ++i)
                                            d = std::min(d, shape::box(x, y, 262.0f + 14 * i, 4, 270.0f + 14 * i, 6));
                                        return d;
                                    }),
                 solid(rgb(90, 210, 255, 0.9f)));
    canvas.paint(Mask::fromDistance(kWidth, kHeight, [&](float x, float y) { return shape::polygon(x, y, accent); }),
                 horizontal(rgb(255, 120, 30), rgb(255, 190, 70), 344, 384));
    // The lit top edge, brightest near the accent.
    canvas.paint(
        Mask::fromDistance(kWidth, kHeight, [](float x, float y) { return shape::box(x, y, 0, 9, 390, 10.5f); }),
        horizontal(rgb(60, 170, 255, 0.4f), rgb(140, 230, 255, 1.0f), 0, 390));
    return canvas;
}

}  // namespace assetgen
