#pragma once
// Fonts, as every back end makes them: the game's request is read once here (fonts.cpp) and the
// back end opens a face for it (desktop/font_store.cpp: fontconfig and SDL_ttf; web/web_fonts.cpp:
// the browser's canvas with the page's bundled face).

#include "platform/platform.h"

#include <string>

namespace platform::renderer {

struct FontRequest {
    std::string family;  // empty: any face with Japanese glyphs
    int size = 16;
    bool bold = false;
    bool edged = false;  // drawn with a one-pixel edge around each glyph
    bool antialiased = false;
};
// createFont()'s arguments with the game's rules applied: size 16 when none is given, bold only
// at the heavy end of the thickness scale (0..9, 6 the usual weight).
FontRequest fontRequest(const char* family, int size, int thickness, int type);

// Opens a face for `request` in the back end; its handle (1, 2, ...), or -1.
int openFont(const FontRequest& request);

struct TextImage;
// Draws `text` in the font's face, its edge (for edged types) in `edge`; false for an invalid
// handle or when the face cannot draw it. Each back end has its own text drawing.
bool renderText(int font, const std::string& text, Colour colour, Colour edge, TextImage& out);
bool fontAntialiased(int font);
// Counts the faces the back end has put in place of others (the page's whole face after its
// splash face): when it changes, every text image is drawn again.
int faceGeneration();

}  // namespace platform::renderer
