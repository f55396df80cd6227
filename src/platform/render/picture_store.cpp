#include "platform/render/picture_store.h"
#include "platform/data_folder.h"

#include "platform/platform.h"
#include "platform/render/surface_pixels.h"

#include <SDL.h>
#include <SDL_image.h>

#include <deque>

namespace platform::renderer {
namespace {
// A deque keeps the records in place while new pictures arrive.
std::deque<Picture> gPictures;
}  // namespace

int addPicture(Picture picture) {
    gPictures.push_back(std::move(picture));
    return static_cast<int>(gPictures.size());
}

Picture* pictureOf(int handle) {
    if (handle < 1 || handle > static_cast<int>(gPictures.size())) return nullptr;
    return &gPictures[handle - 1];
}

void forgetPictureTextures() {
    for (Picture& picture : gPictures) picture.texture = 0;
}

}  // namespace platform::renderer

namespace platform {

int loadPicture(const char* gamePath) {
    if (!gamePath) return -1;
    SDL_Surface* loaded = IMG_Load(hostPath(gamePath).c_str());
    if (!loaded) return -1;
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!converted) return -1;
    renderer::Picture picture;
    picture.width = converted->w;
    picture.height = converted->h;
    picture.rgba = renderer::packedPixels(converted);
    SDL_FreeSurface(converted);
    if (picture.width <= 0 || picture.height <= 0) return -1;
    return renderer::addPicture(std::move(picture));
}

}  // namespace platform
