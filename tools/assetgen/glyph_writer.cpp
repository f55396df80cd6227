/*
 * Finds a font file through fontconfig, opens it with FreeType and rasterises strings into
 * coverage masks. A face must be opened before text can be drawn; until then rendering yields an
 * empty 1 x 1 mask. Rendering first turns characters into small separate bitmaps while tracking
 * the bounds of their ink, then merges them into one mask cut to those bounds. It is const but
 * still changes the shared face's size and glyph slot, so two renders on one writer must not
 * overlap in time.
 */
#include "assetgen/glyph_writer.h"

#include "platform/text/utf8.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

namespace assetgen {

struct GlyphWriter::Library {
    FT_Library freetype = nullptr;
    FT_Face face = nullptr;
};

GlyphWriter::GlyphWriter() : library_(new Library) { FT_Init_FreeType(&library_->freetype); }

GlyphWriter::~GlyphWriter() {
    // The face goes first: closing the library also destroys its faces, and a later FT_Done_Face
    // would touch freed memory.
    if (library_->face) FT_Done_Face(library_->face);
    if (library_->freetype) FT_Done_FreeType(library_->freetype);
    delete library_;
}

bool GlyphWriter::open(const std::string& pattern, const std::string& family, const std::string& package,
                       std::string& error) {
    FcConfig* config = FcInitLoadConfigAndFonts();
    FcPattern* wanted = FcNameParse(reinterpret_cast<const FcChar8*>(pattern.c_str()));
    // Both substitutions have to run before the match, which expects a pattern with aliases and
    // defaults filled in.
    FcConfigSubstitute(config, wanted, FcMatchPattern);
    FcDefaultSubstitute(wanted);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(config, wanted, &result);
    std::string file, foundFamily;
    if (match) {
        FcChar8* value = nullptr;
        // The returned string belongs to the match, so it is copied before the pattern is
        // destroyed.
        if (FcPatternGetString(match, FC_FILE, 0, &value) == FcResultMatch) file = reinterpret_cast<const char*>(value);
        if (FcPatternGetString(match, FC_FAMILY, 0, &value) == FcResultMatch)
            foundFamily = reinterpret_cast<const char*>(value);
        FcPatternDestroy(match);
    }
    FcPatternDestroy(wanted);
    FcConfigDestroy(config);
    // fontconfig always offers some face; a different family would change every picture.
    if (foundFamily != family || file.empty()) {
        error = "font \"" + family + "\" not found (install the Debian package " + package + ")";
        return false;
    }
    if (!library_->freetype || FT_New_Face(library_->freetype, file.c_str(), 0, &library_->face)) {
        error = "font file " + file + " could not be read";
        // Null tells render and the destructor that no face is open.
        library_->face = nullptr;
        return false;
    }
    return true;
}

namespace {
std::vector<char32_t> decodeUtf8(const std::string& text) {
    std::vector<char32_t> out;
    for (std::size_t i = 0; i < text.size();) {
        char32_t code = 0;
        const std::size_t length = platform::decodeUtf8(text, i, code);
        // The cast matters where char is signed: byte 0xE9 becomes U+00E9, not 0xFFFFFFE9.
        out.push_back(length > 0 ? code : static_cast<unsigned char>(text[i]));
        i += length > 0 ? length : 1;  // a stray byte stands for itself
    }
    return out;
}

// One rasterised character, placed relative to the text's start and baseline with y growing
// downward, so ink above the baseline has a negative top.
struct PlacedGlyph {
    int left, top, width, rows;
    std::vector<unsigned char> coverage;
};
}  // namespace

Mask GlyphWriter::render(const std::string& utf8, const TextStyle& style) const {
    FT_Face face = library_->face;
    if (!face) return Mask(1, 1);
    FT_Set_Pixel_Sizes(face, 0, style.pixelSize);
    std::vector<PlacedGlyph> glyphs;
    float penX = 0;
    int minX = INT_MAX, minY = INT_MAX, maxX = INT_MIN, maxY = INT_MIN;
    for (char32_t code : decodeUtf8(utf8)) {
        // A character that fails to load is skipped and does not move the pen.
        if (FT_Load_Char(face, code, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP)) continue;
        FT_GlyphSlot slot = face->glyph;
        // Advances are in 1/64 pixel: 640 means 10 pixels.
        const float advance = slot->advance.x / 64.0f + style.embolden + style.spacing;
        if (slot->format == FT_GLYPH_FORMAT_OUTLINE) {
            const FT_Pos strength = static_cast<FT_Pos>(style.embolden * 64);
            if (strength > 0) FT_Outline_EmboldenXY(&slot->outline, strength, strength);
            // The matrix is 16.16 fixed point. With slant 0.2 a point 10 pixels above the baseline
            // moves 2 pixels right, while the baseline stays.
            FT_Matrix shear{0x10000, static_cast<FT_Fixed>(style.slant * 0x10000), 0, 0x10000};
            FT_Outline_Transform(&slot->outline, &shear);
            // The pen's fraction is baked into the outline and its whole part is added to the
            // bitmap position below. At penX 12.3 the outline shifts by 19/64 pixel and the glyph
            // is placed from 12.
            FT_Outline_Translate(&slot->outline, static_cast<FT_Pos>(std::lround((penX - std::floor(penX)) * 64)), 0);
            FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL);
            const FT_Bitmap& bitmap = slot->bitmap;
            PlacedGlyph g{static_cast<int>(std::floor(penX)) + slot->bitmap_left,
                          -slot->bitmap_top,
                          static_cast<int>(bitmap.width),
                          static_cast<int>(bitmap.rows),
                          {}};
            g.coverage.resize(static_cast<std::size_t>(g.width) * g.rows);
            // The slot's bitmap is reused by the next character, hence the copy. Its rows lie
            // pitch bytes apart, which can exceed the width.
            for (int row = 0; row < g.rows; ++row)
                for (int col = 0; col < g.width; ++col)
                    g.coverage[row * g.width + col] = bitmap.buffer[row * bitmap.pitch + col];
            // A space has no ink and leaves the bounds alone, yet still advances the pen.
            if (g.width > 0 && g.rows > 0) {
                minX = std::min(minX, g.left);
                minY = std::min(minY, g.top);
                maxX = std::max(maxX, g.left + g.width);
                maxY = std::max(maxY, g.top + g.rows);
                glyphs.push_back(std::move(g));
            }
        }
        penX += advance;
    }
    if (glyphs.empty()) return Mask(1 + 2 * style.padding, 1 + 2 * style.padding);
    const int pad = style.padding;
    Mask mask(maxX - minX + 2 * pad, maxY - minY + 2 * pad);
    for (const PlacedGlyph& g : glyphs)
        for (int row = 0; row < g.rows; ++row)
            for (int col = 0; col < g.width; ++col) {
                float& cell = mask(g.left - minX + pad + col, g.top - minY + pad + row);
                // Slanted neighbours can overlap; the maximum keeps shared pixels within 0..1
                // where a sum could exceed it.
                cell = std::max(cell, g.coverage[row * g.width + col] / 255.0f);
            }
    return mask;
}

}  // namespace assetgen
