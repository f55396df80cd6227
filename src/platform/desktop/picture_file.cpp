// Pictures decoded with SDL_image (the web page has its own decoder), on the caller's thread or
// ahead, on the loading thread (load_ahead.h).

#include "platform/render/picture_store.h"
#include "platform/desktop/load_ahead.h"
#include "platform/desktop/surface_pixels.h"
#include "platform/files/game_paths.h"
#include "platform/render/renderer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <memory>

namespace platform {
namespace renderer {
namespace {

struct DecodedAhead {
    desktop::FileStamp stamp;
    bool decoded = false;
    Picture picture;
    std::string why;
};

std::string aheadKey(const std::string& path) { return "picture " + path; }

bool decodeNow(const char* path, Picture& picture, std::string& why) {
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

}  // namespace

bool decodePicture(const char* path, Picture& picture, std::string& why) {
    auto ahead = desktop::takeAheadFrom<DecodedAhead>(aheadKey(path), path);
    if (!ahead) return decodeNow(path, picture, why);
    picture = std::move(ahead->picture);
    why = ahead->why;
    return ahead->decoded;
}

}  // namespace renderer

void prefetchPicture(const char* gamePath) {
    // A run that draws nothing reads no more than the picture's size when it loads it.
    if (!gamePath || !renderer::drawingExpected()) return;
    const std::string path = hostPath(gamePath);
    desktop::startAhead(renderer::aheadKey(path), [path] {
        auto ahead = std::make_shared<renderer::DecodedAhead>();
        ahead->stamp = desktop::stampOf(path);
        ahead->decoded = renderer::decodeNow(path.c_str(), ahead->picture, ahead->why);
        if (ahead->decoded) {
            ahead->picture.seen = renderer::seenPart(ahead->picture);
            ahead->picture.seenKnown = true;
        }
        // Changed while it was read: not the file's state at any one moment.
        if (!(desktop::stampOf(path) == ahead->stamp)) ahead->stamp = desktop::FileStamp{};
        return std::shared_ptr<void>(ahead);
    });
}

}  // namespace platform
