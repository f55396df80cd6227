/*
 * Shared painting helpers: gradients, lettering with glow and outline, conversion of light on
 * black for additive drawing, and the game's name. The name is rendered to a mask, given sizes in
 * proportion to its pixel size, and handed to the general lettering routine, which paints it in
 * layers.
 */
#include "assetgen/picture_kit.h"

#include <algorithm>
#include <cmath>

namespace assetgen {

// Colours hold steady beyond both ends. y0 and y1 are in the coordinates the canvas passes to the
// paint and must differ, as their difference is the divisor.
Paint vertical(Rgba top, Rgba bottom, float y0, float y1) {
    return [=](float, float y) { return mix(top, bottom, std::clamp((y - y0) / (y1 - y0), 0.0f, 1.0f)); };
}

Paint horizontal(Rgba left, Rgba right, float x0, float x1) {
    return [=](float x, float) { return mix(left, right, std::clamp((x - x0) / (x1 - x0), 0.0f, 1.0f)); };
}

// Painted back to front, so each layer covers the middle of the one before. The halo is grown by
// the outline's width before blurring, so that it shows beyond the outline. Both spread only
// within the text mask, whose padding must leave them room.
void letter(Canvas& canvas, const Mask& text, int x, int y, const Lettering& style) {
    if (style.glowRadius > 0 && style.glow.a > 0) {
        const Mask halo = text.grown(std::max(1, style.outlineWidth)).blurred(style.glowRadius);
        canvas.paint(halo, solid(style.glow), x, y);
    }
    if (style.outlineWidth > 0 && style.outline.a > 0)
        canvas.paint(text.grown(style.outlineWidth), solid(style.outline), x, y);
    canvas.paint(text, style.fill, x, y);
}

Canvas asAdditive(const Canvas& light) {
    Canvas out(light.width(), light.height());
    Canvas source = light;
    out.fill([&source](float x, float y) {
        const Rgba c = source.pixel(static_cast<int>(x), static_cast<int>(y));
        const float r = c.r * c.a, g = c.g * c.a, b = c.b * c.a;
        const float peak = std::max({r, g, b});
        // Black adds nothing, and leaving here avoids dividing by zero.
        if (peak <= 0.0f) return Rgba{};
        // rgb x alpha gives back the light; the square root keeps colour in faint pixels.
        const float alpha = std::sqrt(peak);
        // A lone channel of 0.25 gives alpha 0.5 and a stored 0.5, whose product is 0.25 again. No
        // channel exceeds peak, so none is stored above alpha.
        return Rgba{r / alpha, g / alpha, b / alpha, alpha};
    });
    return out;
}

Mask nameMask(const Faces& faces, int pixelSize, int padding) {
    TextStyle style;
    style.pixelSize = pixelSize;
    style.slant = 0.14f;
    // Stroke and spacing follow the size: 44 pixels gives 2 extra pixels of stroke and 1.1 between
    // letters.
    style.embolden = pixelSize / 22.0f;
    style.spacing = pixelSize / 40.0f;
    style.padding = padding;
    return faces.japanese.render("トルメリカ", style);
}

void paintName(Canvas& canvas, const Faces& faces, int pixelSize, int centreX, int top) {
    const int pad = pixelSize / 5;
    const Mask text = nameMask(faces, pixelSize, pad);
    const int x = centreX - text.width() / 2;
    // The mask is cropped to its ink plus pad on each side, so taking pad off both ends stretches
    // the gradient over the letters alone.
    const float inkTop = static_cast<float>(top + pad), inkBottom = static_cast<float>(top + text.height() - pad);
    Lettering style;
    // Pale at the top, deepening to the shot's cyan: lit from above like the corridor.
    const Paint steel = vertical(rgb(255, 255, 255), rgb(60, 170, 255), inkTop, inkBottom);
    style.fill = [steel, inkTop, inkBottom](float px, float py) {
        Rgba c = steel(px, py);
        const float band = (py - inkTop) / (inkBottom - inkTop);
        // A pale streak just below the middle: on ink 100 pixels high it lies between 52 and 58
        // pixels down.
        if (band > 0.52f && band < 0.58f) c = mix(c, rgb(255, 255, 255), 0.6f);
        return c;
    };
    style.outline = rgb(6, 14, 34);
    // The minimums keep small lettering legible: size 30 would give an outline of 1 but gets 2,
    // while size 110 gives 5.
    style.outlineWidth = std::max(2, pixelSize / 22);
    style.glow = rgb(255, 140, 40, 0.55f);
    style.glowRadius = std::max(3, pixelSize / 10);
    letter(canvas, text, x, top, style);
}

}  // namespace assetgen
