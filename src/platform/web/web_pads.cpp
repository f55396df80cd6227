/*
 * Merges the connected pads into one before the game sees any: buttons are or-ed together, each
 * trigger keeps its largest travel, and the stick comes whole from a single pad. The merged
 * buttons go to panelTakesPads() first, and its answer decides whether the PadState is released or
 * filled. The merge starts from nothing on each call, so no pad's earlier state lingers in it.
 */
#include "platform/web/web_pads.h"

#include "platform/platform.h"
#include "platform/web/web_pad_wait.h"

#include <emscripten/html5.h>

#include <cmath>
#include <cstring>
#include <set>
#include <string>

namespace platform {
namespace {

// The browser's standard layout, button by button (w3c.github.io/gamepad, "Standard Gamepad").
constexpr int kStandardButtons[] = {
    PadA,     PadB,     PadX,         PadY,          PadLeftShoulder, PadRightShoulder, PadLeftTrigger, PadRightTrigger,
    PadBack,  PadStart, PadLeftStick, PadRightStick, PadDpUp,         PadDpDown,        PadDpLeft,      PadDpRight,
    PadGuide,
};
constexpr int kStandardCount = sizeof kStandardButtons / sizeof kStandardButtons[0];

// Scales an axis or trigger to the 16-bit range, clamping what lies outside it: 0.5 gives 16383.5,
// rounded to 16384, which just meets the half-way test below.
int stickValue(double axis) {
    const double scaled = std::round(axis * 32767.0);
    return static_cast<int>(scaled < -32768 ? -32768 : scaled > 32767 ? 32767 : scaled);
}

}  // namespace

void readBrowserPads(PadState& pad) {
    // Without the Gamepad API no pad is held, and the settings panel's wait still counts its frames.
    const bool sampled = emscripten_sample_gamepad_data() == EMSCRIPTEN_RESULT_SUCCESS;
    bool held[kPadButtons] = {};
    int triggers[2] = {};
    int stickX = 0, stickY = 0;
    // Below any real tilt, so even a centred stick is taken; on a tie the earlier pad keeps it.
    long long furthest = -1;
    // Kept between calls, so a pad is reported once per id and not every frame.
    static std::set<std::string> unknown;
    const int count = sampled ? emscripten_get_num_gamepads() : 0;
    for (int i = 0; i < count; ++i) {
        EmscriptenGamepadEvent state;
        if (emscripten_get_gamepad_status(i, &state) != EMSCRIPTEN_RESULT_SUCCESS || !state.connected) continue;
        // Without the standard layout the buttons' numbers mean nothing we could rely on.
        if (std::strcmp(state.mapping, "standard") != 0) {
            if (unknown.insert(state.id).second)
                errorLine("the browser gives no standard layout for the pad \"%s\"; it is not used", state.id);
            continue;
        }
        // A pad may report fewer buttons than the layout has; extra ones are ignored.
        for (int b = 0; b < kStandardCount && b < state.numButtons; ++b) {
            const int button = kStandardButtons[b];
            if (button == PadLeftTrigger || button == PadRightTrigger) {
                const int travel = stickValue(state.analogButton[b]);
                int& most = triggers[button == PadLeftTrigger ? 0 : 1];
                if (travel > most) most = travel;
            } else if (state.digitalButton[b]) {
                held[button] = true;
            }
        }
        if (state.numAxes >= 2) {
            const int x = stickValue(state.axis[0]), y = stickValue(state.axis[1]);
            // Summed as long long: both axes at -32768 give 2147483648, one more than an int
            // holds.
            const long long tilt = 1LL * x * x + 1LL * y * y;
            if (tilt > furthest) {
                furthest = tilt;
                stickX = x;
                stickY = y;
            }
        }
    }
    // Past half way, as PadState::pull() counts a trigger pressed.
    held[PadLeftTrigger] = triggers[0] >= 16384;
    held[PadRightTrigger] = triggers[1] >= 16384;
    if (panelTakesPads(held)) {
        pad.releaseAll();
        return;
    }
    if (!sampled) return;
    for (int b = 0; b < kStandardCount; ++b) {
        const int button = kStandardButtons[b];
        // Triggers are left to pull(), which gets their travel; their held entries serve only the
        // panel.
        if (button != PadLeftTrigger && button != PadRightTrigger) pad.press(button, held[button]);
    }
    pad.pull(PadLeftTrigger, triggers[0]);
    pad.pull(PadRightTrigger, triggers[1]);
    pad.setStick(stickX, stickY);
}

}  // namespace platform
