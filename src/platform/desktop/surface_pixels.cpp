/*
 * Copies a locked SDL surface row by row into a vector.
 */
#include "platform/desktop/surface_pixels.h"

#include <SDL.h>

#include <cstring>

namespace platform::renderer {

std::vector<std::uint8_t> packedPixels(SDL_Surface* rgba32) {
    const std::size_t rowBytes = static_cast<std::size_t>(rgba32->w) * 4;
    std::vector<std::uint8_t> pixels(rowBytes * rgba32->h);
    SDL_LockSurface(rgba32);
    // Source rows step by `pitch`, target rows by w * 4: a 3-pixel row fills 12 bytes even where
    // the pitch is 16.
    for (int row = 0; row < rgba32->h; ++row)
        std::memcpy(&pixels[row * rowBytes], static_cast<const std::uint8_t*>(rgba32->pixels) + row * rgba32->pitch,
                    rowBytes);
    SDL_UnlockSurface(rgba32);
    return pixels;
}

}  // namespace platform::renderer
