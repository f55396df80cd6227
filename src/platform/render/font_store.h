#pragma once
// Fonts found through fontconfig and opened with SDL_ttf.

#include "platform/platform.h"

#include <string>

typedef struct _TTF_Font TTF_Font;

namespace platform::renderer {

struct Font {
    TTF_Font* face = nullptr;
    TTF_Font* outline = nullptr;  // the same face with a one-pixel outline, for edged types
    int type = 0;
};

// The file of `family`; when no face of that family is installed, a face with Japanese glyphs.
// Empty when fontconfig knows no face at all.
std::string findFontFile(const std::string& family, int& faceIndex);

Font* fontOf(int handle);  // nullptr for an invalid handle

struct TextImage;
// Draws `text` in the font's face, its edge (for edged types) in `edge`; false for an invalid
// handle or when the face cannot draw it. Each back end has its own text drawing.
bool renderText(int font, const std::string& text, Colour colour, Colour edge, TextImage& out);
bool fontAntialiased(int font);

}  // namespace platform::renderer
