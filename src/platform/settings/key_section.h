#pragma once
// settings.ini's [keys] section: `GAMEKEY = KEY[, KEY…]` gives a game key the keys listed in
// place of its own, and `pad_BUTTON = GAMEKEY[, GAMEKEY…]` gives a pad button the game keys
// listed in place of its default. Names are the runner's key names and SDL's button names.

#include "platform/input/key_map.h"
#include "platform/input/pad_mapping.h"

#include <string>

namespace platform {

class KeySection {
public:
    KeySection();
    // Takes one row. Empty when taken; otherwise why not, and that game key or button keeps
    // what it had.
    std::string take(const std::string& name, const std::string& value);

    KeyMap keys;
    PadMap pad;

private:
    int listedFor_[256];  // the game key a key was listed for, or -1
    bool keyGiven_[256] = {};
    bool padGiven_[kPadButtons] = {};
};

}  // namespace platform
