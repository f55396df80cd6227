#pragma once
#include <cstdint>
#include <vector>

struct SDL_Surface;

namespace platform::renderer {
// The pixels of an RGBA32 surface as tightly packed rows, top row first (the surface's own rows
// may be padded).
std::vector<std::uint8_t> packedPixels(SDL_Surface* rgba32);
}  // namespace platform::renderer
