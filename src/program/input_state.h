#pragma once
#include <cstdint>

// Frames each key has been held (1 on the first frame of a press), by keyboard scan code, and
// the lock by which a confirmed menu choice blocks menu keys and firing until the switch.
struct KeyHoldFrames {
    std::int32_t counts[256] = {};
    std::uint8_t menuLock = 0;

    std::int32_t operator[](int scanCode) const { return counts[scanCode & 0xFF]; }
    void update(const std::uint8_t snapshot[256]);
};

// Frames each mouse button has been held; entry i is bit i of the button mask (0 left).
struct MouseHoldFrames {
    std::int32_t counts[8] = {};

    std::int32_t operator[](int button) const { return counts[button & 7]; }
    void update(int buttonMask);
};
