#pragma once
// The settings panel's pad column waits for a pad button (web_pad_wait.cpp); the pads the
// browser reports go through it first (web_pads.cpp).

#include "platform/input/pad_mapping.h"

namespace platform {
// The buttons held this frame (a trigger past half way counts): true while the pads are the
// panel's, and the game is to read them as let go.
bool panelTakesPads(const bool held[kPadButtons]);
}  // namespace platform
