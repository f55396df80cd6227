#pragma once
// Game controllers through the browser's Gamepad API (web_pads.cpp), read once a frame into the
// pad mapping the window uses.

#include "platform/input/pad_mapping.h"

namespace platform {
// Samples every pad the browser reports in its standard layout into `pad`: buttons held on any
// of them, the stick of the one tilted furthest. A pad pulled out simply stops holding anything.
void readBrowserPads(PadState& pad);
}  // namespace platform
