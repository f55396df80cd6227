#pragma once
// What the player chose and the game remembers between runs: the window's mode and size, how
// the picture is scaled, and the volumes. Kept in settings.ini under the player's config folder;
// the headless runner uses one only when told to.

#include <string>
#include <vector>

namespace platform {

struct Settings {
    bool fullscreen = false;
    bool integerScale = false;  // scale = integer; otherwise fit
    int windowWidth = 640, windowHeight = 480;
    int musicVolume = 100, effectsVolume = 100;  // percent of the volumes the game sets
};

// Reads `text` as settings.ini. Every value that cannot be read and every unknown key adds one
// warning naming the key and its line, and leaves that setting at its default.
Settings parseSettings(const std::string& text, std::vector<std::string>& warnings);
std::string formatSettings(const Settings& settings);

// $XDG_CONFIG_HOME/torumerika/settings.ini, or ~/.config/torumerika/settings.ini.
std::string defaultSettingsPath();

// Reads the file (missing: the defaults; damaged: warnings on stderr, defaults where needed) and
// keeps it for writing back. An empty path: the defaults, never written.
void useSettingsFile(const std::string& path);
const Settings& settings();
// Keeps the new settings and writes the file at once when they differ. False when the file
// could not be written (a line on stderr says why; the game goes on with them).
bool changeSettings(const Settings& changed);

}  // namespace platform
