// Pictures read from files with SDL_image (the web page has its own reader).

#include "platform/platform.h"
#include "platform/render/picture_store.h"
#include "platform/render/surface_pixels.h"

#include <SDL.h>
#include <SDL_image.h>

namespace platform {

// Gives -1 on failure, otherwise the handle from addPicture, which starts at 1.
int loadPicture(const char* path) {
    if (!path) return -1;
    SDL_Surface* loaded = IMG_Load(path);
    if (!loaded) return -1;
    // RGBA32 means the bytes R, G, B, A in memory order on any machine, which is the layout
    // seenPart relies on when it reads alpha from every fourth byte.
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
