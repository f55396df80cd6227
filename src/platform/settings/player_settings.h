#pragma once
// What the player chose and the game remembers between runs: the window's mode and size, how
// the picture is scaled, the volumes, the shared ranking, the language, and the keys. The desktop keeps them in
// settings.ini (desktop/settings_file.h; the headless runner uses one only when told to), the page in the browser's
// storage (web/web_settings.h). The top section's settings are rows of one table (settings_table.h); [keys] is read by
// key_section.h; settings_builder.h takes both, one row at a time.

#include "platform/input/key_map.h"
#include "platform/input/pad_mapping.h"
#include "platform/text/catalogue.h"

#include <string>

namespace platform {

struct Settings {
    Settings();  // every setting at its default
    bool fullscreen;
    bool integerScale;  // scale = integer; otherwise fit
    int windowWidth, windowHeight;
    int musicVolume, effectsVolume;  // percent of the volumes the game sets
    bool sharedRanking;              // results and their journals go to the ranking server
    std::string rankingServer;       // its address (http:// or https://); empty: none
    LanguageChoice language;         // the texts' language
    bool frameRate;                  // the frame-rate figure in the top left corner
    KeyMap keys;                     // [keys]: the game is not the one to change them
    PadMap pad;
};

// The most warnings one reading gives; the rest are counted in one more line.
constexpr int kSettingsWarnings = 30;
// That line for a reading that gave `warned` warnings ("" when all were shown).
std::string warningsNotShown(int warned);

// The settings in use: the defaults until the build's keeper has read its own.
const Settings& settings();
// Keeps the new settings and writes them where they are kept at once when they differ. False
// when they could not be written (a line says why; the game goes on with them).
bool changeSettings(const Settings& changed);
// One row of [keys] given `value` (platform.h's changeKeyRow): the keeper reads its keys again
// with it, and keeps and applies them unless the row warns. False also when they could not be
// written (a line says why; the game goes on with them).
bool keepKeyRow(const std::string& name, const std::string& value, std::string& why);

}  // namespace platform
