/*
 * Turns key and button states into running hold counts, which any release resets to zero.
 */
#include "program/input_state.h"

void KeyHoldFrames::update(const std::uint8_t snapshot[256]) {
    for (int i = 0; i < 256; ++i) counts[i] = snapshot[i] ? counts[i] + 1 : 0;
}

void MouseHoldFrames::update(int buttonMask) {
    for (int bit = 0; bit < 8; ++bit) counts[bit] = (buttonMask >> bit) & 1 ? counts[bit] + 1 : 0;
}
