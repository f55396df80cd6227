#pragma once
// The input of one frame as the game reads it through platform.h. Every back end fills it in
// processMessages(); a replayed journal or a script fills it in their place.

#include <cstdint>

namespace platform {

struct InputSnapshot {
    std::uint8_t keys[256] = {};
    int buttons = 0;
    int mouseX = 0, mouseY = 0;
    bool lookedAway = false;  // this frame only: the window lost the focus or was minimised
};
InputSnapshot& input();

}  // namespace platform
