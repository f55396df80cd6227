#pragma once
// Rendered strings kept as pictures: the same texts come back every frame, and rendering a
// string with FreeType costs far more than drawing it.

#include "platform/platform.h"

#include <cstdint>
#include <string>
#include <vector>

namespace platform::renderer {

struct TextImage {
    int width = 0, height = 0;
    int offsetX = 0, offsetY = 0;    // where the image's corner sits from the text's position
    std::vector<std::uint8_t> rgba;  // top row first
    unsigned texture = 0;
    long long lastUsed = 0;
};

// The image of `text` in `font`; nullptr when there is nothing to show (empty text, bad font).
TextImage* textImage(int font, const std::string& text, Colour colour, Colour edge);

// Called once per drawn frame: images unused for a while are let go; their textures (if any)
// are handed back for deletion.
void ageTextImages(std::vector<unsigned>& texturesToDelete);
// The GL context went away.
void forgetTextTextures();

}  // namespace platform::renderer
