/*
 * Walks the window's pixels and maps each back into the frame through the letterbox's offset and
 * scale, so none is left unset whether the frame grows or shrinks.
 */
#include "fit_picture.h"

#include "platform/render/letterbox.h"

#include <algorithm>
#include <cmath>

Picture fitPicture(const Picture& frame, int windowWidth, int windowHeight) {
    Picture out;
    out.width = windowWidth;
    out.height = windowHeight;
    out.rgba.assign(static_cast<std::size_t>(windowWidth) * windowHeight * 4, 0);
    const auto box = platform::renderer::letterbox(windowWidth, windowHeight, platform::renderer::Scaling::Fit);
    auto texel = [&](int x, int y, int c) {
        x = std::clamp(x, 0, frame.width - 1);
        y = std::clamp(y, 0, frame.height - 1);
        return static_cast<double>(frame.rgba[(static_cast<std::size_t>(y) * frame.width + x) * 4 + c]);
    };
    for (int wy = 0; wy < windowHeight; ++wy) {
        for (int wx = 0; wx < windowWidth; ++wx) {
            std::uint8_t* to = &out.rgba[(static_cast<std::size_t>(wy) * windowWidth + wx) * 4];
            // Set before the bounds test below, so the bars come out opaque too.
            to[3] = 255;
            // The pixel's centre in the frame's texels; outside the box the bars stay black.
            const double u = (wx + 0.5 - box.left) / box.scale, v = (wy + 0.5 - box.top) / box.scale;
            if (u < 0 || v < 0 || u >= frame.width || v >= frame.height) continue;
            const double fx = u - 0.5, fy = v - 0.5;
            // Floor, not a plain cast: at u = 0.25, fx is -0.25, giving x0 = -1 and ax = 0.75, and
            // texel() clamps column -1 to 0. A cast would give a negative weight.
            const int x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(std::floor(fy));
            const double ax = fx - x0, ay = fy - y0;
            for (int c = 0; c < 3; ++c) {
                const double top = texel(x0, y0, c) * (1 - ax) + texel(x0 + 1, y0, c) * ax;
                const double bottom = texel(x0, y0 + 1, c) * (1 - ax) + texel(x0 + 1, y0 + 1, c) * ax;
                // The weights sum to 1, so the rounded value stays within 0 to 255.
                to[c] = static_cast<std::uint8_t>(std::lround(top * (1 - ay) + bottom * ay));
            }
        }
    }
    return out;
}
