// Pictures decoded with SDL_image (the web page has its own decoder).

#include "platform/render/picture_store.h"
#include "platform/desktop/surface_pixels.h"

#include <SDL.h>
#include <SDL_image.h>

namespace platform::renderer {

bool decodePicture(const char* path, Picture& picture, std::string& why) {
    SDL_Surface* loaded = IMG_Load(path);
    if (!loaded) {
        why = IMG_GetError();
        return false;
    }
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!converted) {
        why = SDL_GetError();
        return false;
    }
    picture.width = converted->w;
    picture.height = converted->h;
    picture.rgba = packedPixels(converted);
    SDL_FreeSurface(converted);
    return true;
}

}  // namespace platform::renderer
