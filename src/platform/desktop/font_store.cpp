/*
 * Finds font files through fontconfig, opens them with SDL_ttf and turns text into widths and RGBA
 * images. A handle is a font's position in one shared list, counted from 1, and fontOf() turns it
 * back into the font, opening a face that was put off. prefetchFont() may run the file search
 * early on the loading thread; openFace() then collects the answer under the same key, or searches
 * itself. Only a path and a face index come back from that thread: the faces are opened by the
 * caller.
 */
#include "platform/desktop/font_store.h"

#include "platform/desktop/load_ahead.h"
#include "platform/platform.h"
#include "platform/desktop/surface_pixels.h"
#include "platform/render/renderer.h"
#include "platform/render/text_cache.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>
#include <strings.h>

#include <atomic>
#include <deque>
#include <memory>

namespace platform::renderer {
namespace {

// Set on the loading thread as well (a face looked up ahead).
std::atomic<bool> gFontconfigStarted{false};

struct FoundAhead {
    std::string file;
    int faceIndex = 0;
};

// prefetchFont() and openFace() must build the same key, or the early result is never picked up.
// The prefix keeps fonts apart from other kinds of job in the same store.
std::string aheadKey(const std::string& family) { return "font " + family; }

// Fonts live until the program ends; closing them then keeps leak checkers quiet about
// FreeType's buffers.
struct FontShelf {
    // A deque, because adding at its end leaves the existing fonts where they are: a Font* from
    // fontOf() stays valid when another font is opened.
    std::deque<Font> fonts;
    ~FontShelf() {
        for (Font& f : fonts) {
            if (f.face) TTF_CloseFont(f.face);
            if (f.outline) TTF_CloseFont(f.outline);
        }
        fonts.clear();
        // Only after the faces are closed, since this shuts down the FreeType library they belong
        // to.
        if (TTF_WasInit()) TTF_Quit();
        if (gFontconfigStarted) FcFini();
    }
};
FontShelf gShelf;
std::deque<Font>& gFonts = gShelf.fonts;

// A bare name match hands back some face whatever the name; only a family that really matches
// counts as found.
bool familyMatches(FcPattern* match, const std::string& family) {
    FcChar8* name = nullptr;
    // A face can carry several family names, for instance one for each language, so each is
    // compared, ignoring case, until the list runs out.
    for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &name) == FcResultMatch; ++i)
        if (strcasecmp(reinterpret_cast<const char*>(name), family.c_str()) == 0) return true;
    return false;
}

std::string matchFile(FcPattern* pattern, const std::string* wantedFamily, int& faceIndex) {
    // fontconfig expects both substitutions before FcFontMatch: the configuration's rules first,
    // then defaults for what is still unset.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    std::string file;
    if (match && (!wantedFamily || familyMatches(match, *wantedFamily))) {
        FcChar8* path = nullptr;
        // The path belongs to `match`, so it is copied into `file` before the pattern is
        // destroyed.
        if (FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch) file = reinterpret_cast<const char*>(path);
        if (FcPatternGetInteger(match, FC_INDEX, 0, &faceIndex) != FcResultMatch) faceIndex = 0;
    }
    if (match) FcPatternDestroy(match);
    return file;
}

SDL_Surface* renderLayer(TTF_Font* face, const std::string& text, Colour c) {
    // The colour's own alpha is not used: the text is drawn fully opaque, with only the glyphs'
    // soft edges partly clear.
    SDL_Surface* s = TTF_RenderUTF8_Blended(face, text.c_str(), SDL_Color{c.r, c.g, c.b, 255});
    if (!s) return nullptr;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(s);
    return rgba;
}

}  // namespace

std::string findFontFile(const std::string& family, int& faceIndex) {
    faceIndex = 0;
    if (!FcInit()) return {};
    gFontconfigStarted = true;
    std::string file;
    if (!family.empty()) {
        FcPattern* pattern = FcPatternCreate();
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
        file = matchFile(pattern, &family, faceIndex);
        FcPatternDestroy(pattern);
    }
    if (file.empty()) {
        // No name is passed on to check here, so the nearest face fontconfig offers is accepted.
        // An empty family comes straight to this step.
        FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(":lang=ja"));
        if (pattern) {
            file = matchFile(pattern, nullptr, faceIndex);
            FcPatternDestroy(pattern);
        }
    }
    return file;
}

namespace {

bool openFace(const FontRequest& request, Font& font) {
    if (!TTF_WasInit() && TTF_Init() != 0) return false;
    int index = 0;
    std::string file;
    // Taking a result removes it, so a second font of the same family searches again. An early
    // search that found nothing counts as the answer and is not repeated.
    if (auto ahead = desktop::takeAheadAs<FoundAhead>(aheadKey(request.family))) {
        file = ahead->file;
        index = ahead->faceIndex;
    } else {
        file = findFontFile(request.family, index);
    }
    if (file.empty()) return false;
    font.face = TTF_OpenFontIndex(file.c_str(), request.size, index);
    if (!font.face) return false;
    if (request.bold) TTF_SetFontStyle(font.face, TTF_STYLE_BOLD);
    if (request.edged) {
        // The outline is a setting of the whole face, so the rim needs a face of its own beside
        // the plain one. If it cannot be opened the font still works, and renderText() draws the
        // body alone.
        font.outline = TTF_OpenFontIndex(file.c_str(), request.size, index);
        if (font.outline) {
            TTF_SetFontStyle(font.outline, TTF_GetFontStyle(font.face));
            TTF_SetFontOutline(font.outline, 1);
        }
    }
    return true;
}

}  // namespace

Font* fontOf(int handle) {
    if (handle < 1 || handle > static_cast<int>(gFonts.size())) return nullptr;
    Font& font = gFonts[handle - 1];
    if (font.waiting) {
        // Cleared before the attempt, so a face that cannot be opened is tried once; later calls
        // find `face` null and return nullptr.
        font.waiting = false;
        openFace(font.request, font);
    }
    return font.face ? &font : nullptr;
}

// The desktop's faces never change under a font.
int faceGeneration() { return 0; }

bool fontAntialiased(int handle) {
    const Font* font = fontOf(handle);
    return font && font->antialiased;
}

// Returns the new font's handle: with three fonts stored, the next gets 4. A failed open returns
// -1 and stores nothing. In a run that draws nothing the handle is given without looking for a
// face, so a missing one shows only at first use.
int openFont(const FontRequest& request) {
    Font font;
    font.antialiased = request.antialiased;
    if (drawing()) {
        if (!openFace(request, font)) return -1;
    } else {
        // Nothing is drawn in this run; the face is looked up only if text is measured.
        font.waiting = true;
        font.request = request;
    }
    gFonts.push_back(font);
    return static_cast<int>(gFonts.size());
}

bool renderText(int handle, const std::string& text, Colour colour, Colour edge, TextImage& out) {
    const Font* font = fontOf(handle);
    if (!font) return false;
    SDL_Surface* body = renderLayer(font->face, text, colour);
    if (!body) return false;
    SDL_Surface* image = body;
    if (font->outline) {
        SDL_Surface* rim = renderLayer(font->outline, text, edge);
        if (rim) {
            // The outlined face is one pixel larger on every side; the body goes on top.
            const int outline = TTF_GetFontOutline(font->outline);
            // A 40 by 20 body goes at (1, 1) in a 42 by 22 rim, and the offset of -1 keeps the
            // body where it would stand without an edge.
            SDL_Rect at{outline, outline, body->w, body->h};
            // Blending lets the rim show through the body's clear pixels; a plain copy would wipe
            // it out there.
            SDL_SetSurfaceBlendMode(body, SDL_BLENDMODE_BLEND);
            SDL_BlitSurface(body, nullptr, rim, &at);
            SDL_FreeSurface(body);
            image = rim;
            out.offsetX = out.offsetY = -outline;
        }
    }
    out.width = image->w;
    out.height = image->h;
    out.rgba = packedPixels(image);
    SDL_FreeSurface(image);
    return true;
}

}  // namespace platform::renderer

namespace platform {

// Measures the plain face, without the rim of an edged font. Going through fontOf() opens a
// waiting face, so text has its width even when nothing is drawn.
int textWidth(const std::string& text, int font) {
    renderer::Font* f = renderer::fontOf(font);
    int w = 0, h = 0;
    if (!f || text.empty() || TTF_SizeUTF8(f->face, text.c_str(), &w, &h) != 0) return 0;
    return w;
}

void prefetchFont(const char* family) {
    if (!renderer::drawingExpected()) return;
    const std::string name = family ? family : "";
    // `name` is captured by value because the job can run after this call has returned.
    desktop::startAhead(renderer::aheadKey(name), [name] {
        auto ahead = std::make_shared<renderer::FoundAhead>();
        ahead->file = renderer::findFontFile(name, ahead->faceIndex);
        return std::shared_ptr<void>(ahead);
    });
}

}  // namespace platform
