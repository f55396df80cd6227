#pragma once
// The names of the game's keys (PC scan codes) as input scripts and journals write them.
#include <string>

namespace platform {
// The scan code of a key name as input scripts write it ("Z", "UP", "LSHIFT", "F3", "1", "0x2C").
// -1 for an unknown name.
int scanCodeFromName(const std::string& name);
// The name an input script gives the key of `code` (its hex code when it has no name).
std::string scanCodeName(int code);
}  // namespace platform
