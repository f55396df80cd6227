/*
 * Turns gamepad events into the keys, left mouse button and cursor motion of a frame. Button,
 * trigger and stick events only record state in PadState; feed then reads that state once a frame
 * through the installed PadMap and clears the short-lived presses at its end. Edges, pointer
 * fractions and press latches therefore carry over from one frame to the next.
 */
#include "platform/input/pad_mapping.h"

#include "platform/host/backend.h"
#include "platform/host/host.h"
#include "platform/input/key_map.h"
#include "platform/platform.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace platform {
namespace {

PadMap gPadMap;

}  // namespace

PadMap::PadMap() {
    keys_[PadA] = keys_[PadRightTrigger] = {key::Z};
    keys_[PadDpUp] = {key::Up};
    keys_[PadDpDown] = {key::Down};
    keys_[PadStart] = keys_[PadBack] = {key::Escape};
    keys_[PadY] = {0x18};  // O: the options
    // While a button is in the pair, feed does not look at its own key list.
    pair_[PadLeftShoulder] = pair_[PadRightShoulder] = true;
}

// A number out of range is ignored. An empty list leaves the button with no keys, but it still
// leaves the pair.
void PadMap::bind(int button, const std::vector<int>& gameKeys) {
    if (button < 0 || button >= kPadButtons) return;
    keys_[button] = gameKeys;
    pair_[button] = false;
}

const PadMap& padMap() { return gPadMap; }
void usePadMap(const PadMap& map) { gPadMap = map; }

void PadState::press(int button, bool down) {
    if (button < 0 || button >= kPadButtons) return;
    held_[button] = down;
    // Stays set after a release, until the next feed, so a tap between two frames is not lost.
    if (down) pressed_[button] = true;
    if (down) noteCapturedPadButton(button);
}

void PadState::pull(int trigger, int travel) {
    constexpr int kTriggerDown = 16384, kTriggerUp = 8192;
    // Between the two thresholds the button keeps its state: a pull to 20000 that eases to 10000
    // is still held.
    if (travel >= kTriggerDown) press(trigger, true);
    else if (travel < kTriggerUp) press(trigger, false);
}

void PadState::setStick(int x, int y) {
    stickX_ = std::clamp(x, -32768, 32767);
    stickY_ = std::clamp(y, -32768, 32767);
}

void PadState::releaseAll() {
    for (int b = 0; b < kPadButtons; ++b) held_[b] = false;
    stickX_ = stickY_ = 0;
}

int PadState::speed(int tilt) {
    const int magnitude = std::min(std::abs(tilt), 32767);
    if (magnitude <= kStickDeadZone) return 0;
    // The product needs 64 bits. A tilt of 20000 is 12000 beyond the dead zone of a 24767 span,
    // which gives 1068 subpixels, about 4.2 pixels a frame.
    const std::int64_t span = 32767 - kStickDeadZone, beyond = magnitude - kStickDeadZone;
    const int subpixels = static_cast<int>(kFullTiltSubpixels * beyond * beyond / (span * span));
    return tilt < 0 ? -subpixels : subpixels;
}

void PadState::move(int& cursor, int& remainder, int velocity, int limit) {
    if (velocity == 0) {
        remainder = 0;
        return;
    }
    // The fraction is carried over: at velocity 100 the totals run 100, 200, 300, so the third
    // frame moves one pixel and keeps 44. Division and remainder both truncate toward zero, so
    // leftward motion mirrors rightward.
    const int total = remainder + velocity;
    cursor = std::clamp(cursor + total / 256, 0, limit - 1);
    remainder = total % 256;
}

void PadState::feed(InputSnapshot& in, int& cursorX, int& cursorY) {
    const PadMap& map = padMap();
    bool keys[256] = {};
    bool pairHeld = true;
    int pairButtons = 0;
    for (int b = 0; b < kPadButtons; ++b) {
        // During a capture each button acts as Z, whatever its row says, and the pair is not
        // counted.
        if (capturingRawInput()) {
            keys[key::Z] = keys[key::Z] || active(b);
        } else if (map.inPair(b)) {
            ++pairButtons;
            pairHeld = pairHeld && active(b);
        } else if (active(b)) {
            for (int code : map.keys(b)) keys[code & 0xFF] = true;
        }
    }
    // Both shoulders together confirm the result screen, which asks for Shift + Ctrl.
    if (pairButtons >= 2 && pairHeld) keys[key::LShift] = keys[key::LControl] = true;
    const bool fire = keys[key::Z];
    for (int code = 0; code < 256; ++code) {
        if (!keys[code]) {
            keysBefore_[code] = false;
            continue;
        }
        in.keys[code] = 0x80;
        // Only the change from up to down is delivered, so a held button edits the text once.
        if (!keysBefore_[code]) deliverEditKey(code);
        keysBefore_[code] = true;
    }
    if (fire) in.buttons |= 1;

    int vx = speed(stickX_), vy = speed(stickY_);
    if (active(PadDpLeft)) vx -= kFullTiltSubpixels;
    if (active(PadDpRight)) vx += kFullTiltSubpixels;
    if (active(PadDpUp)) vy -= kFullTiltSubpixels;
    if (active(PadDpDown)) vy += kFullTiltSubpixels;
    bool pressedNow = false;
    // A d-pad button that is merely held does not count here; a new press or a stick beyond the
    // dead zone does.
    for (bool p : pressed_) pressedNow = pressedNow || p;
    if (pressedNow || speed(stickX_) != 0 || speed(stickY_) != 0) noteInputDevice(InputDevice::Pad);
    // Stick and d-pad add up, so the sum is held to full-tilt speed.
    vx = std::clamp(vx, -kFullTiltSubpixels, kFullTiltSubpixels);
    vy = std::clamp(vy, -kFullTiltSubpixels, kFullTiltSubpixels);
    move(cursorX, remainderX_, vx, kScreenWidth);
    move(cursorY, remainderY_, vy, kScreenHeight);

    for (bool& p : pressed_) p = false;
}

}  // namespace platform
