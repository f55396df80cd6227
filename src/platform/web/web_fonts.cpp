// Fonts of the page: text drawn by the browser on a 2D canvas with the face the page bundles,
// then handed to the renderer as pixels like any rendered text. Every family asked for is drawn
// with that face: it is the only one every visitor has.

#include "platform/platform.h"
#include "platform/render/font_store.h"
#include "platform/render/text_cache.h"

#include <emscripten.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace platform::renderer {
namespace {

struct WebFont {
    std::string css;  // the canvas font: weight, size, family
    bool edged = false, antialiased = false;
};
std::vector<WebFont> gFonts;

const WebFont* webFontOf(int handle) {
    if (handle < 1 || handle > static_cast<int>(gFonts.size())) return nullptr;
    return &gFonts[static_cast<std::size_t>(handle) - 1];
}

int packed(Colour c) { return (c.r << 16) | (c.g << 8) | c.b; }

// The JavaScript in EM_JS and EM_ASM is written as JavaScript: clang-format would read it as C++.
// clang-format off
// The text's pixels (RGBA, top row first) in a buffer from malloc; size[0..1] = width, height.
// Like the desktop's FreeType faces, the box is the face's ascent plus descent high, and an edge
// adds one pixel on every side.
EM_JS(unsigned char*, drawTextPixels,
      (const char* text, const char* font, int colour, int edge, int edged, int* size), {
    const t = UTF8ToString(text);
    // A test that asks (TORUMERIKA.textsDrawn = new Set()) learns which texts were drawn.
    if (TORUMERIKA.textsDrawn) TORUMERIKA.textsDrawn.add(t);
    const css = UTF8ToString(font);
    const canvas = TORUMERIKA.textCanvas ||
                   (TORUMERIKA.textCanvas = document.createElement("canvas"));
    let context = canvas.getContext("2d", {willReadFrequently: true});
    context.font = css;
    const metrics = context.measureText(t);
    const ascent = Math.ceil(metrics.fontBoundingBoxAscent);
    const descent = Math.ceil(metrics.fontBoundingBoxDescent);
    const pad = edged ? 1 : 0;
    const width = Math.max(1, Math.ceil(metrics.width)) + 2 * pad;
    const height = Math.max(1, ascent + descent) + 2 * pad;
    canvas.width = width;
    canvas.height = height;
    context = canvas.getContext("2d", {willReadFrequently: true});
    context.font = css;
    context.textBaseline = "alphabetic";
    const rgb = (c) => "rgb(" + ((c >> 16) & 255) + "," + ((c >> 8) & 255) + "," + (c & 255) + ")";
    if (edged) {
        context.strokeStyle = rgb(edge);
        context.lineWidth = 2;
        context.lineJoin = "round";
        context.strokeText(t, pad, ascent + pad);
    }
    context.fillStyle = rgb(colour);
    context.fillText(t, pad, ascent + pad);
    const pixels = context.getImageData(0, 0, width, height).data;
    const buffer = _malloc(pixels.length);
    HEAPU8.set(pixels, buffer);
    HEAP32[size >> 2] = width;
    HEAP32[(size >> 2) + 1] = height;
    return buffer;
});

EM_JS(int, measureText, (const char* text, const char* font), {
    const canvas = TORUMERIKA.textCanvas ||
                   (TORUMERIKA.textCanvas = document.createElement("canvas"));
    const context = canvas.getContext("2d", {willReadFrequently: true});
    context.font = UTF8ToString(font);
    return Math.round(context.measureText(UTF8ToString(text)).width);
});

EM_JS(int, pageFaceGeneration, (), { return TORUMERIKA.faceGeneration | 0; });

}  // namespace

int faceGeneration() { return pageFaceGeneration(); }

bool fontAntialiased(int handle) {
    const WebFont* font = webFontOf(handle);
    return font && font->antialiased;
}

// Every family is drawn with the bundled face.
int openFont(const FontRequest& request) {
    WebFont font;
    font.css = std::string(request.bold ? "bold " : "") + std::to_string(request.size) + "px " +
               "TorumerikaGothic";
    font.edged = request.edged;
    font.antialiased = request.antialiased;
    gFonts.push_back(font);
    return static_cast<int>(gFonts.size());
}

bool renderText(int handle, const std::string& text, Colour colour, Colour edge, TextImage& out) {
    const WebFont* font = webFontOf(handle);
    if (!font) return false;
    const bool edged = font->edged;
    int size[2] = {0, 0};
    unsigned char* pixels = drawTextPixels(text.c_str(), font->css.c_str(), packed(colour),
                                           packed(edge), edged ? 1 : 0, size);
    if (!pixels) return false;
    out.width = size[0];
    out.height = size[1];
    out.offsetX = out.offsetY = edged ? -1 : 0;
    out.rgba.assign(pixels, pixels + static_cast<std::size_t>(size[0]) * size[1] * 4);
    std::free(pixels);
    return true;
}

}  // namespace platform::renderer

namespace platform {

// Every family is the bundled face, already at hand.
void prefetchFont(const char*) {}

int textWidth(const std::string& text, int font) {
    const renderer::WebFont* f = renderer::webFontOf(font);
    if (!f || text.empty()) return 0;
    return renderer::measureText(text.c_str(), f->css.c_str());
}

}  // namespace platform
// clang-format on
