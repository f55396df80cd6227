#pragma once
// An RGBA picture in float, premultiplied while it is being painted.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "assetgen/mask.h"

namespace assetgen {

struct Rgba {
    float r = 0, g = 0, b = 0, a = 0;  // straight colour 0..1 with alpha 0..1
};
inline Rgba rgb(int r, int g, int b, float a = 1.0f) { return {r / 255.0f, g / 255.0f, b / 255.0f, a}; }
inline Rgba mix(Rgba p, Rgba q, float t) {
    return {p.r + (q.r - p.r) * t, p.g + (q.g - p.g) * t, p.b + (q.b - p.b) * t, p.a + (q.a - p.a) * t};
}

using Paint = std::function<Rgba(float x, float y)>;
inline Paint solid(Rgba c) {
    return [c](float, float) { return c; };
}

class Canvas {
public:
    Canvas(int width, int height) : width_(width), height_(height), pixels_(width * height) {}
    int width() const { return width_; }
    int height() const { return height_; }

    // Source-over: the paint, weighted by the mask's coverage, over what is there.
    void paint(const Mask& mask, const Paint& paint, int offsetX = 0, int offsetY = 0);
    // Adds light: colour times coverage, alpha grows with it (for glows).
    void glow(const Mask& mask, const Paint& paint, int offsetX = 0, int offsetY = 0);
    // Multiplies the alpha by a mask (cuts holes, keeps colour).
    void keepOnly(const Mask& mask);
    // Sets every pixel from a function, replacing what was there.
    void fill(const Paint& paint);

    Rgba pixel(int x, int y) const;  // straight colour
    // Straight 8-bit RGBA, top row first, the way PNG files hold it.
    std::vector<std::uint8_t> toRgba8() const;
    // Writes a PNG file; the file appears complete or not at all. False on failure.
    bool save(const std::string& path) const;

private:
    struct Premultiplied {
        float r = 0, g = 0, b = 0, a = 0;
    };
    template <class Blend>
    void overMask(const Mask& mask, const Paint& paint, int offsetX, int offsetY, Blend blend);

    int width_, height_;
    std::vector<Premultiplied> pixels_;
};

}  // namespace assetgen
