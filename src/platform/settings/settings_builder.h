#pragma once
// Settings made from (section, key, value) rows, whatever keeps them: settings.ini's lines on
// the desktop (desktop/settings_file.cpp), the browser's storage on the page
// (web/web_settings.cpp). The top section's rows follow the settings table, [keys] the key
// section; a row that cannot be taken says why, naming its key, and leaves that setting as it was.

#include "platform/settings/key_section.h"
#include "platform/settings/player_settings.h"

#include <string>

namespace platform {

class SettingsBuilder {
public:
    // Takes one row ("" is the top section). Empty when taken; otherwise why not.
    std::string take(const std::string& section, const std::string& key, const std::string& value);
    // Every row taken so far, over the defaults.
    Settings settings() const;

private:
    Settings settings_;
    KeySection keys_;
};

}  // namespace platform
