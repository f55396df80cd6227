#pragma once
// The title's rules and controls, six lines drawn through platform::tr(): the controls of the
// device the player used last, and no game over promised while the cursor is on EndlessMode.
// The keyboard's lines on TrialMode are the ones the title has always shown.

#include "platform/platform.h"

#include <array>

using TitleHelp = std::array<const char*, 6>;

TitleHelp titleHelp(platform::InputDevice device, bool endless);
