/*
 * Keeps the one map and the capture state that live input consults. The map stores a single game
 * key for each physical key, so several keys can share a target but no key has two.
 */
#include "platform/input/key_map.h"

namespace platform {
namespace {
KeyMap gKeyMap;
bool gCapturing = false;
int gCapturedButton = -1;
}  // namespace

KeyMap::KeyMap() {
    for (int code = 0; code < 256; ++code) gameKey_[code] = static_cast<std::int16_t>(code);
}

// Old keys are cleared first, so a key listed again survives. Binding 0x2C to {0x2D} sets entry
// 0x2C to -1 and entry 0x2D to 0x2C, which also leaves game key 0x2D without its default key.
void KeyMap::bind(int gameKey, const std::vector<int>& keys) {
    if (gameKey < 0 || gameKey > 255) return;
    for (std::int16_t& target : gameKey_)
        if (target == gameKey) target = -1;
    for (int key : keys)
        if (key >= 0 && key < 256) gameKey_[key] = static_cast<std::int16_t>(gameKey);
}

int KeyMap::gameKey(int key) const { return key >= 0 && key < 256 ? gameKey_[key] : -1; }

void KeyMap::apply(const std::uint8_t held[256], std::uint8_t game[256]) const {
    for (int code = 0; code < 256; ++code) game[code] = 0;
    // Two keys may stand for one game key: it is down while either is.
    for (int code = 0; code < 256; ++code)
        if (held[code] && gameKey_[code] >= 0) game[gameKey_[code]] |= held[code];
}

const KeyMap& keyMap() { return gKeyMap; }
void useKeyMap(const KeyMap& map) { gKeyMap = map; }

void captureRawInput(bool on) {
    gCapturing = on;
    gCapturedButton = -1;
}
bool capturingRawInput() { return gCapturing; }

int capturedPadButton() { return gCapturedButton; }
void noteCapturedPadButton(int button) {
    if (gCapturing) gCapturedButton = button;
}

}  // namespace platform
