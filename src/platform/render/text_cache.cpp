#include "platform/render/text_cache.h"

#include "platform/render/font_store.h"
#include "platform/render/surface_pixels.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstring>
#include <unordered_map>

namespace platform::renderer {
namespace {

std::unordered_map<std::string, TextImage> gImages;
long long gFrame = 0;
constexpr long long kKeepFrames = 120;

std::string keyOf(int font, const std::string& text, Colour c, Colour e) {
    std::string key(12, '\0');
    std::memcpy(&key[0], &font, 4);
    const std::uint8_t colours[8] = {c.r, c.g, c.b, c.a, e.r, e.g, e.b, e.a};
    std::memcpy(&key[4], colours, 8);
    return key + text;
}

SDL_Surface* renderLayer(TTF_Font* face, const std::string& text, Colour c) {
    SDL_Surface* s = TTF_RenderUTF8_Blended(face, text.c_str(), SDL_Color{c.r, c.g, c.b, 255});
    if (!s) return nullptr;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(s);
    return rgba;
}

bool render(const Font& font, const std::string& text, Colour colour, Colour edge, TextImage& out) {
    SDL_Surface* body = renderLayer(font.face, text, colour);
    if (!body) return false;
    SDL_Surface* image = body;
    if (font.outline) {
        SDL_Surface* rim = renderLayer(font.outline, text, edge);
        if (rim) {
            // The outlined face is one pixel larger on every side; the body goes on top.
            const int outline = TTF_GetFontOutline(font.outline);
            SDL_Rect at{outline, outline, body->w, body->h};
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
    // Types without anti-aliasing show hard-edged glyphs.
    if (font.type == FontNormal || font.type == FontEdge)
        for (std::size_t i = 3; i < out.rgba.size(); i += 4) out.rgba[i] = out.rgba[i] >= 128 ? 255 : 0;
    return true;
}

}  // namespace

TextImage* textImage(int font, const std::string& text, Colour colour, Colour edge) {
    Font* f = fontOf(font);
    if (!f || text.empty()) return nullptr;
    const std::string key = keyOf(font, text, colour, edge);
    auto it = gImages.find(key);
    if (it == gImages.end()) {
        TextImage image;
        if (!render(*f, text, colour, edge, image)) return nullptr;
        it = gImages.emplace(key, std::move(image)).first;
    }
    it->second.lastUsed = gFrame;
    return &it->second;
}

void ageTextImages(std::vector<unsigned>& texturesToDelete) {
    ++gFrame;
    for (auto it = gImages.begin(); it != gImages.end();) {
        if (gFrame - it->second.lastUsed > kKeepFrames) {
            if (it->second.texture) texturesToDelete.push_back(it->second.texture);
            it = gImages.erase(it);
        } else {
            ++it;
        }
    }
}

void forgetTextTextures() {
    for (auto& [key, image] : gImages) image.texture = 0;
}

}  // namespace platform::renderer
