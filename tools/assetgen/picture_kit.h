#pragma once
// What the pictures share: their two faces, gradients, lettering with outline and glow, and the
// conversion of a light picture into one that is drawn with additive blending.

#include <string>

#include "assetgen/canvas.h"
#include "assetgen/glyph_writer.h"

namespace assetgen {

struct Faces {
    GlyphWriter latin;     // DejaVu Sans Bold, for the game's CamelCase words
    GlyphWriter japanese;  // VL Gothic, for "トルメリカ"
};

Paint vertical(Rgba top, Rgba bottom, float y0, float y1);
Paint horizontal(Rgba left, Rgba right, float x0, float x1);

struct Lettering {
    Paint fill;
    Rgba outline{0, 0, 0, 0};
    int outlineWidth = 0;
    Rgba glow{0, 0, 0, 0};
    int glowRadius = 0;
};
// Paints a text mask (padded enough for its outline and glow) with its top left at (x, y).
void letter(Canvas& canvas, const Mask& text, int x, int y, const Lettering& style);

// A picture drawn additively adds colour x alpha; this turns light on black into such a picture,
// black where there is no light.
Canvas asAdditive(const Canvas& light);

// The game's name, set in its own lettering; `pixelSize` sets the scale.
Mask nameMask(const Faces& faces, int pixelSize, int padding);
void paintName(Canvas& canvas, const Faces& faces, int pixelSize, int centreX, int top);

}  // namespace assetgen
