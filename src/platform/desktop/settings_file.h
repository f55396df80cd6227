#pragma once
// settings.ini under the player's config folder: the desktop's keeper of the settings
// (settings/player_settings.h), read with inih.

#include "platform/settings/player_settings.h"

#include <string>
#include <vector>

namespace platform {

// The most bytes of settings.ini read; a larger file is refused whole.
constexpr long kSettingsFileBytes = 64 * 1024;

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
// never written. changeSettings() writes it back.
void useSettingsFile(const std::string& path);
// From now on changes are kept for this run only: a replay that opens the options screen leaves
// the player's file as it was.
void keepSettingsForThisRun();

}  // namespace platform
