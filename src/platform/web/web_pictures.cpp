// Pictures of the page: PNG files from the page's data, decoded with stb_image (bundled with
// emscripten; the browser's own decoder is asynchronous and premultiplies alpha).

#include "platform/platform.h"
#include "platform/render/picture_store.h"

#include <stb_image.h>

#include <cstdio>
#include <cstring>

namespace platform {

int loadPicture(const char* path) {
    if (!path) return -1;
    int width = 0, height = 0, channels = 0;
    stbi_uc* pixels = stbi_load(path, &width, &height, &channels, 4);
    if (!pixels) {
        std::fprintf(stderr, "torumerika: cannot read the picture %s (%s)\n", path,
                     stbi_failure_reason());
        return -1;
    }
    renderer::Picture picture;
    picture.width = width;
    picture.height = height;
    picture.rgba.assign(pixels, pixels + static_cast<std::size_t>(width) * height * 4);
    stbi_image_free(pixels);
    if (width <= 0 || height <= 0) return -1;
    return renderer::addPicture(std::move(picture));
}

}  // namespace platform
