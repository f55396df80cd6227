/*
 * Routes each row by its section: [keys] to the key section, the unnamed top section to the
 * settings table, while any other section is refused with a message.
 */
#include "platform/settings/settings_builder.h"

#include "platform/settings/settings_table.h"

#include <cctype>

namespace platform {
namespace {

// Only a is lowercased, so b must already be lowercase. 'Keys' matches 'keys'; 'key' does not, as
// the end check finds 's' left in b.
bool sameWord(const std::string& a, const char* b) {
    std::size_t i = 0;
    for (; i < a.size() && b[i] != '\0'; ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != b[i]) return false;
    return i == a.size() && b[i] == '\0';
}

}  // namespace

std::string SettingsBuilder::take(const std::string& section, const std::string& key, const std::string& value) {
    if (sameWord(section, "keys")) return keys_.take(key, value);
    if (!section.empty()) return "'" + key + "' in a section [" + section + "] is not a setting";
    const SettingRow* row = findSettingRow(key);
    if (!row) return "unknown setting '" + key + "'";
    if (!takeSettingText(*row, value, settings_)) return "'" + key + "' cannot be '" + value + "'; the default is kept";
    return {};
}

Settings SettingsBuilder::settings() const {
    // settings_ never receives key rows, so the copy takes its two maps from keys_.
    Settings out = settings_;
    out.keys = keys_.keys;
    out.pad = keys_.pad;
    return out;
}

std::string warningsNotShown(int warned) {
    // 33 warnings give 'and 3 more warnings not shown'.
    if (warned <= kSettingsWarnings) return "";
    return "and " + std::to_string(warned - kSettingsWarnings) + " more warnings not shown";
}

}  // namespace platform
