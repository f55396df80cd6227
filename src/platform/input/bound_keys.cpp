// What the options screen shows of the player's [keys]: the keys and pad buttons that stand for
// each game key now, by settings.ini's names.

#include "platform/input/key_map.h"
#include "platform/input/key_names.h"
#include "platform/input/pad_mapping.h"
#include "platform/platform.h"

#include <algorithm>

namespace platform {

std::string keysOfGameKey(int gameKey) {
    std::string out;
    for (int code = 0; code < 256; ++code)
        if (keyMap().gameKey(code) == gameKey) out += (out.empty() ? "" : ", ") + scanCodeName(code);
    return out;
}

std::string padButtonsOfGameKey(int gameKey) {
    const PadMap& map = padMap();
    std::string out, pair;
    for (int b = 0; b < kPadButtons; ++b) {
        const std::vector<int>& keys = map.keys(b);
        if (std::find(keys.begin(), keys.end(), gameKey) != keys.end())
            out += (out.empty() ? "" : ", ") + padButtonName(b);
        // The shoulders together hold Shift and Ctrl.
        if (map.inPair(b) && (gameKey == key::LShift || gameKey == key::LControl))
            pair += (pair.empty() ? "" : "+") + padButtonName(b);
    }
    if (pair.find('+') != std::string::npos) out += (out.empty() ? "" : ", ") + pair;
    return out;
}

}  // namespace platform
