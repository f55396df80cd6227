// createFont() and defaultFont() for every back end; the back end opens the face (font_store.h).

#include "platform/render/font_store.h"

namespace platform {
namespace renderer {

FontRequest fontRequest(const char* family, int size, int thickness, int type) {
    FontRequest request;
    request.family = family ? family : "";
    request.size = size > 0 ? size : 16;
    request.bold = thickness >= 8;
    request.edged = type == FontEdge || type == FontAntialiasEdge;
    request.antialiased = type == FontAntialias || type == FontAntialiasEdge;
    return request;
}

}  // namespace renderer

int createFont(const char* family, int size, int thickness, int type) {
    return renderer::openFont(renderer::fontRequest(family, size, thickness, type));
}

int defaultFont() {
    static int font = -1;
    if (font < 0) font = createFont("", 16, 6, FontAntialiasEdge);
    return font;
}

}  // namespace platform
