#pragma once
namespace platform {
// The game's scan code of a browser key (KeyboardEvent.code, e.g. "KeyZ", "ShiftLeft"), or -1.
int scanCodeFromDomCode(const char* code);
}  // namespace platform
