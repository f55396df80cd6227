#pragma once
// The keys and mouse buttons held down, as a back end's events report them. A key or button
// pressed and released between two frames still counts as down for that one frame, so a quick
// tap or click is never lost. Keys reach the game as the player's key map says (key_map.h).

#include "platform/input/input_snapshot.h"

#include <cstdint>

namespace platform {

class HeldInput {
public:
    // Scan codes 0..255; returns the game key it stands for (-1: none), for the text-entry field.
    int key(int scanCode, bool down);
    void button(int bit, bool down);  // bit of the game's button mask
    // Writes the frame's keys and buttons into `in`; the next frame starts with what is held.
    void finishFrame(InputSnapshot& in);

private:
    bool held_[256] = {};
    std::uint8_t pressed_[256] = {};
    int heldButtons_ = 0, pressedButtons_ = 0;
};

}  // namespace platform
