#pragma once
// What the player chose and the game remembers between runs: the window's mode and size, how
// the picture is scaled, the volumes, and the keys. Kept in settings.ini under the player's
// config folder; the headless runner uses one only when told to. The top section's settings are
// rows of one table (settings_table.h); [keys] is read by key_section.h.

#include "platform/input/key_map.h"
#include "platform/input/pad_mapping.h"

#include <string>
#include <vector>

namespace platform {

struct Settings {
    Settings();  // every setting at its default
    bool fullscreen;
    bool integerScale;  // scale = integer; otherwise fit
    int windowWidth, windowHeight;
    int musicVolume, effectsVolume;  // percent of the volumes the game sets
    KeyMap keys;  // [keys]: the game is not the one to change them
    PadMap pad;
};

// The most bytes of settings.ini read; a larger file is refused whole.
constexpr long kSettingsFileBytes = 64 * 1024;
// The most warnings one reading gives; the rest are counted in one more line.
constexpr int kSettingsWarnings = 30;

// Reads `text` as settings.ini. Every value that cannot be read, every unknown key and every
// line too long to read adds one warning naming its line, and leaves that setting as it was.
// Control and escape bytes of the file are shown escaped.
Settings parseSettings(const std::string& text, std::vector<std::string>& warnings);
std::string formatSettings(const Settings& settings);
// `text` (settings.ini as read) with the values that differ between `before` and `after`
// changed in place: the player's comments, unknown keys and sections stay as they were.
std::string rewriteSettings(const std::string& text, const Settings& before, const Settings& after);

// $XDG_CONFIG_HOME/torumerika/settings.ini, or ~/.config/torumerika/settings.ini.
std::string defaultSettingsPath();

// Reads the file (missing: the defaults; damaged: warnings on stderr, defaults where needed) and
// keeps it for writing back, and installs its keys for live input. Only a regular file of at
// most kSettingsFileBytes is read, without ever waiting on it; anything else is refused with a
// message, the defaults are used, and the file is never written. An empty path: the defaults,
// never written.
void useSettingsFile(const std::string& path);
const Settings& settings();
// Keeps the new settings and writes the file at once when they differ. False when the file
// could not be written (a line on stderr says why; the game goes on with them).
bool changeSettings(const Settings& changed);

}  // namespace platform
