#pragma once
// Text drawn into pictures, with faces found through fontconfig and rasterised by FreeType.

#include <string>

#include "assetgen/mask.h"

namespace assetgen {

struct TextStyle {
    int pixelSize = 32;
    float slant = 0;     // shear of the glyphs (0.2 leans them like an oblique face)
    float embolden = 0;  // pixels added to every stroke
    float spacing = 0;   // extra pixels between letters
    int padding = 0;     // empty margin around the text, room for outlines and glows
};

class GlyphWriter {
public:
    GlyphWriter();
    ~GlyphWriter();
    GlyphWriter(const GlyphWriter&) = delete;
    GlyphWriter& operator=(const GlyphWriter&) = delete;

    // Opens the face fontconfig gives for `pattern` ("DejaVu Sans:style=Bold"). Fails with a
    // message naming the package to install when the match is not of the wanted family.
    bool open(const std::string& pattern, const std::string& family, const std::string& package, std::string& error);

    // The text's coverage, cropped to its ink plus the padding.
    Mask render(const std::string& utf8, const TextStyle& style) const;

private:
    struct Library;
    Library* library_;
};

}  // namespace assetgen
