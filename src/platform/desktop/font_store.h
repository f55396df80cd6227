#pragma once
// The desktop's fonts: faces found through fontconfig and opened with SDL_ttf.

#include "platform/render/font_store.h"

#include <string>

typedef struct _TTF_Font TTF_Font;

namespace platform::renderer {

struct Font {
    TTF_Font* face = nullptr;
    TTF_Font* outline = nullptr;  // the same face with a one-pixel outline, for edged types
    bool antialiased = false;
    // A run that draws nothing opens no face: the request waits here for its first use.
    bool waiting = false;
    FontRequest request;
};

// The file of `family`; when no face of that family is installed, a face with Japanese glyphs.
// Empty when fontconfig knows no face at all.
std::string findFontFile(const std::string& family, int& faceIndex);

// nullptr for an invalid handle; a waiting font's face is opened first.
Font* fontOf(int handle);

}  // namespace platform::renderer
