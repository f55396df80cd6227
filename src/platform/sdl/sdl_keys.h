#pragma once
namespace platform {
// The game's scan code of an SDL scancode (the whole keyboard), or -1.
int scanCodeFromSdl(int sdlScancode);
}  // namespace platform
