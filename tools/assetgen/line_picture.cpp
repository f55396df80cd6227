#include <algorithm>
#include <cmath>

#include "assetgen/pictures.h"

namespace assetgen {

// The grid puts the point (0, 19) on the streak's position and turns the picture so that its
// length trails behind the way the streak moves; it is added onto the dark grid.
Canvas drawLine(const Faces&) {
    constexpr int kLength = 240, kHeight = 39;
    constexpr float kAxis = 19.5f;
    Canvas light(kLength, kHeight);
    light.fill([](float x, float y) {
        const float across = y - kAxis;
        // The tail thins out toward its end and reaches nothing at the picture's far edge.
        const float end = std::clamp((kLength - 1 - x) / 90.0f, 0.0f, 1.0f);
        const float fade = std::exp(-x / 85.0f) * end;
        const float core = std::exp(-across * across / (2 * 0.9f * 0.9f)) * (0.25f * end + 0.75f * fade);
        // The glow dies out before the picture's top and bottom rows, so no edge ever shows.
        const float window = std::clamp((kAxis - 1.5f - std::fabs(across)) / 6.0f, 0.0f, 1.0f);
        const float halo = std::exp(-across * across / (2 * 5.0f * 5.0f)) * 0.35f * fade * window;
        const float head = std::exp(-((x - 3) * (x - 3) + across * across) / (2 * 6.0f * 6.0f)) * window;
        const float flare = std::exp(-across * across / 2.0f) * std::exp(-x / 14.0f);
        const float white = std::clamp(core + head * 0.9f + flare, 0.0f, 1.0f);
        const float gold = std::clamp(halo + head * 0.5f, 0.0f, 1.0f);
        Rgba c{0.0f, 0.0f, 0.0f, 1.0f};
        c.r = std::min(1.0f, white * 1.0f + gold * 1.0f);
        c.g = std::min(1.0f, white * 0.97f + gold * 0.72f);
        c.b = std::min(1.0f, white * 0.75f + gold * 0.22f);
        return c;
    });
    return asAdditive(light);
}

}  // namespace assetgen
