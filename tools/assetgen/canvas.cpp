/*
 * Blends masks and paint functions into a float picture and converts it for reading or saving.
 * Pixels hold colour already multiplied by alpha, which lets the blends be plain weighted sums;
 * reading a pixel or exporting bytes divides the alpha out again. Painting and glowing share one
 * clipped walk over the mask and differ in the blend they pass to it. Both build on what earlier
 * calls left, so call order decides what lies on top.
 */
#include "assetgen/canvas.h"

#include <algorithm>
#include <cmath>

#include "assetgen/output_file.h"
#include "platform/desktop/png_file.h"

namespace assetgen {

// Visits every pixel the placed mask covers, with the paint's colour there and the coverage.
template <class Blend>
void Canvas::overMask(const Mask& mask, const Paint& paint, int offsetX, int offsetY, Blend blend) {
    for (int my = 0; my < mask.height(); ++my) {
        const int y = my + offsetY;
        if (y < 0 || y >= height_) continue;
        for (int mx = 0; mx < mask.width(); ++mx) {
            const int x = mx + offsetX;
            const float cover = mask.at(mx, my);
            if (x < 0 || x >= width_ || cover <= 0) continue;
            // The paint is asked at the pixel's centre in canvas coordinates, so moving the mask
            // slides it across a gradient that stays put.
            blend(pixels_[y * width_ + x], paint(x + 0.5f, y + 0.5f), cover);
        }
    }
}

void Canvas::paint(const Mask& mask, const Paint& paint, int offsetX, int offsetY) {
    overMask(mask, paint, offsetX, offsetY, [](Premultiplied& p, const Rgba& c, float cover) {
        // Opaque white at coverage 0.5 over opaque black gives a = 0.5, colour 0.5 and alpha 0.5 +
        // 1 * 0.5 = 1.
        const float a = std::clamp(c.a * cover, 0.0f, 1.0f);
        p.r = c.r * a + p.r * (1 - a);
        p.g = c.g * a + p.g * (1 - a);
        p.b = c.b * a + p.b * (1 - a);
        p.a = a + p.a * (1 - a);
    });
}

void Canvas::glow(const Mask& mask, const Paint& paint, int offsetX, int offsetY) {
    overMask(mask, paint, offsetX, offsetY, [](Premultiplied& p, const Rgba& c, float cover) {
        const float a = c.a * cover;
        p.r = std::min(p.r + c.r * a, 1.0f);
        p.g = std::min(p.g + c.g * a, 1.0f);
        p.b = std::min(p.b + c.b * a, 1.0f);
        p.a = std::min(p.a + a, 1.0f);
        // Light never outshines its own coverage.
        p.a = std::max({p.a, p.r, p.g, p.b});
    });
}

void Canvas::keepOnly(const Mask& mask) {
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) {
            Premultiplied& p = pixels_[y * width_ + x];
            const float k = mask.at(x, y);
            // Colour and alpha shrink together, so their ratio, the straight colour, survives.
            // Outside a smaller mask k is 0 and the pixel is wiped.
            p = {p.r * k, p.g * k, p.b * k, p.a * k};
        }
}

void Canvas::fill(const Paint& paint) {
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) {
            const Rgba c = paint(x + 0.5f, y + 0.5f);
            const float a = std::clamp(c.a, 0.0f, 1.0f);
            pixels_[y * width_ + x] = {c.r * a, c.g * a, c.b * a, a};
        }
}

Rgba Canvas::pixel(int x, int y) const {
    const Premultiplied& p = pixels_[y * width_ + x];
    // Avoids dividing by zero. The caller must keep x and y inside the canvas.
    if (p.a <= 0) return {};
    return {p.r / p.a, p.g / p.a, p.b / p.a, p.a};
}

std::vector<std::uint8_t> Canvas::toRgba8() const {
    std::vector<std::uint8_t> out(static_cast<std::size_t>(width_) * height_ * 4);
    // Rounds to nearest: 0.5 becomes 127.5 and then 128.
    auto byte = [](float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    for (int i = 0; i < width_ * height_; ++i) {
        const Premultiplied& p = pixels_[i];
        const std::uint8_t alpha = byte(p.a);
        // Fully transparent pixels carry no colour, so PNG tools and filters see clean edges.
        if (alpha == 0) continue;
        out[i * 4 + 0] = byte(p.r / p.a);
        out[i * 4 + 1] = byte(p.g / p.a);
        out[i * 4 + 2] = byte(p.b / p.a);
        out[i * 4 + 3] = alpha;
    }
    return out;
}

bool Canvas::save(const std::string& path) const {
    const std::string temporary = temporaryPathFor(path);
    if (!platform::writePng(temporary, width_, height_, toRgba8())) {
        discardTemporary(temporary);
        return false;
    }
    return moveIntoPlace(temporary, path);
}

}  // namespace assetgen
