#pragma once
// Which game key each key of the keyboard stands for: settings.ini's [keys] section
// (`Z = X, SPACE` makes X and Space fire and confirm, and Z nothing). Both sides are the game's
// scan codes; by default every key is itself. Live keys go through it on their way into the
// frame's input, so a journal holds the game keys and replays without the settings.

#include <cstdint>
#include <vector>

namespace platform {

class KeyMap {
public:
    KeyMap();
    // `gameKey` is reached by the keys listed and no longer by its default ones.
    void bind(int gameKey, const std::vector<int>& keys);
    // The game key that `key` stands for, or -1 when it stands for none.
    int gameKey(int key) const;
    // The frame's game keys from the keys held (0x80 for down).
    void apply(const std::uint8_t held[256], std::uint8_t game[256]) const;

private:
    std::int16_t gameKey_[256];
};

// The map live input goes through; the settings install it.
const KeyMap& keyMap();
void useKeyMap(const KeyMap& map);

// While the options screen waits for the key to give a game key, live keys reach the game as
// they are pressed, past the map, and every pad button as Z (pad_mapping.h notes which): the
// journal holds what the screen read, so the session replays as it was played.
void captureRawInput(bool on);
bool capturingRawInput();
// The pad button pressed last since the capture began, or -1; the pads note each press.
int capturedPadButton();
void noteCapturedPadButton(int button);

}  // namespace platform
