#pragma once
#include <cstdint>

namespace assetgen {

// White noise from a xorshift register: the same seed gives the same sound on every build.
struct Noise {
    std::uint32_t state;
    float next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<float>(state) / 2147483648.0f - 1.0f;
    }
};

}  // namespace assetgen
