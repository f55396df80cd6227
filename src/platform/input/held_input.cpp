/*
 * Key and button events feed two records, what is down now and what went down since the last
 * frame; finishFrame() merges both into the snapshot and clears only the second.
 */
#include "platform/input/held_input.h"

#include "platform/input/key_map.h"

#include <cstring>

namespace platform {

int HeldInput::key(int scanCode, bool down) {
    if (scanCode < 0 || scanCode > 255) return -1;
    held_[scanCode] = down;
    if (down) pressed_[scanCode] = 1;
    return keyMap().gameKey(scanCode);
}

void HeldInput::button(int bit, bool down) {
    // Bit 30 is the highest that 1 << bit can set below the sign bit of a 32-bit int.
    if (bit < 0 || bit > 30) return;
    if (down) {
        heldButtons_ |= 1 << bit;
        pressedButtons_ |= 1 << bit;
    } else {
        heldButtons_ &= ~(1 << bit);
    }
}

void HeldInput::finishFrame(InputSnapshot& in) {
    std::uint8_t keys[256];
    for (int code = 0; code < 256; ++code) keys[code] = held_[code] || pressed_[code] ? 0x80 : 0;
    if (capturingRawInput()) std::memcpy(in.keys, keys, sizeof keys);
    else keyMap().apply(keys, in.keys);
    in.buttons = heldButtons_ | pressedButtons_;
    std::memset(pressed_, 0, sizeof pressed_);
    pressedButtons_ = 0;
}

}  // namespace platform
