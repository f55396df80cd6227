// Pictures of the page decoded with stb_image (bundled with emscripten; the browser's own
// decoder is asynchronous and premultiplies alpha).

#include "platform/render/picture_store.h"

#include <stb_image.h>

namespace platform::renderer {

bool decodePicture(const char* path, Picture& picture, std::string& why) {
    int width = 0, height = 0, channels = 0;
    stbi_uc* pixels = stbi_load(path, &width, &height, &channels, 4);
    if (!pixels) {
        why = stbi_failure_reason();
        return false;
    }
    picture.width = width;
    picture.height = height;
    picture.rgba.assign(pixels, pixels + static_cast<std::size_t>(width) * height * 4);
    stbi_image_free(pixels);
    return true;
}

}  // namespace platform::renderer

namespace platform {

// The page decodes pictures as they are loaded: nothing to start ahead.
void prefetchPicture(const char*) {}

}  // namespace platform
