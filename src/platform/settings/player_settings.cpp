// settings.ini, read with inih (Debian's libinih): one `key = value` a line, `;` or `#` comments.

#include "platform/settings/player_settings.h"

#include "platform/platform.h"
#include "platform/desktop/xdg_folders.h"

#include <ini.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace platform {
namespace {

// Both are shared by the functions below: useSettingsFile() sets them, and an empty path means
// that changes stay in memory.
Settings gSettings;
std::string gPath;

// One object serves as inih's stream and as the handler's user data, so takeSetting() sees the
// line nextLine() has just counted.
struct Reading {
    const char* text;  // what is still to be read
    int line = 0;      // the line inih is handling
    Settings settings;
    std::vector<std::string>* warnings;
};

// inih asks for one line at a time; counting them here names the line of each setting.
char* nextLine(char* out, int size, void* stream) {
    Reading& r = *static_cast<Reading*>(stream);
    if (*r.text == '\0') return nullptr;
    // The bound leaves room for the line end and the closing zero: with a size of 200, at most 198
    // bytes of text, then '\n' and '\0'.
    int n = 0;
    while (r.text[n] != '\0' && r.text[n] != '\n' && n < size - 2) ++n;
    if (r.text[n] == '\n') ++n;
    std::memcpy(out, r.text, static_cast<std::size_t>(n));
    out[n] = '\0';
    r.text += n;
    ++r.line;
    return out;
}

bool readWhole(const char* value, int low, int high, int& out) {
    errno = 0;
    char* end = nullptr;
    const long v = std::strtol(value, &end, 10);
    // Tells a whole number from a mere prefix: '80%' stops at '%', an empty value leaves `end` at
    // the start, and overflow sets errno, which is why it is cleared above. The range is checked
    // as a long, before narrowing to int.
    if (end == value || *end != '\0' || errno != 0 || v < low || v > high) return false;
    out = static_cast<int>(v);
    return true;
}

// Matching is exact, so 'True' is refused; `out` is then left as it was.
bool readSwitch(const char* value, bool& out) {
    for (const char* yes : {"true", "yes", "on", "1"})
        if (std::strcmp(value, yes) == 0) return out = true, true;
    for (const char* no : {"false", "no", "off", "0"})
        if (std::strcmp(value, no) == 0) return out = false, true;
    return false;
}

// Returns 1 even for a refused row, because inih counts 0 as a bad line; that keeps its result for
// lines it cannot parse itself.
int takeSetting(void* user, const char* section, const char* key, const char* value) {
    Reading& r = *static_cast<Reading*>(user);
    Settings& s = r.settings;
    const std::string where = "line " + std::to_string(r.line) + ": ";
    auto warn = [&](const std::string& why) { r.warnings->push_back(where + why); };
    if (*section != '\0') {
        warn("'" + std::string(key) + "' in a section [" + section + "] is not a setting");
        return 1;
    }
    const std::string k = key;
    bool fine = true;
    if (k == "fullscreen") {
        fine = readSwitch(value, s.fullscreen);
    } else if (k == "scale") {
        if (std::strcmp(value, "fit") == 0) s.integerScale = false;
        else if (std::strcmp(value, "integer") == 0) s.integerScale = true;
        else fine = false;
    } else if (k == "window_width") {
        fine = readWhole(value, 160, 16384, s.windowWidth);
    } else if (k == "window_height") {
        fine = readWhole(value, 120, 16384, s.windowHeight);
    } else if (k == "music_volume") {
        fine = readWhole(value, 0, 100, s.musicVolume);
    } else if (k == "effects_volume") {
        fine = readWhole(value, 0, 100, s.effectsVolume);
    } else {
        warn("unknown setting '" + k + "'");
        return 1;
    }
    if (!fine) warn("'" + k + "' cannot be '" + value + "'; the default is kept");
    return 1;
}

}  // namespace

Settings parseSettings(const std::string& text, std::vector<std::string>& warnings) {
    Reading reading{text.c_str(), 0, Settings{}, &warnings};
    // inih returns the number of the first bad line, or 0, so at most one such warning is added,
    // after those from takeSetting().
    const int firstBadLine = ini_parse_stream(nextLine, &reading, takeSetting, &reading);
    if (firstBadLine > 0)
        warnings.push_back("line " + std::to_string(firstBadLine) +
                           ": not a 'key = value' line; it is skipped");
    return reading.settings;
}

// changeSettings() compares these texts, so a field left out here is neither saved nor noticed as
// a change. The names and words must be ones takeSetting() reads back.
std::string formatSettings(const Settings& s) {
    std::ostringstream out;
    out << "; トルメリカ remembers these between runs.\n"
        << "fullscreen = " << (s.fullscreen ? "true" : "false") << "\n"
        << "scale = " << (s.integerScale ? "integer" : "fit") << "\n"
        << "window_width = " << s.windowWidth << "\n"
        << "window_height = " << s.windowHeight << "\n"
        << "music_volume = " << s.musicVolume << "\n"
        << "effects_volume = " << s.effectsVolume << "\n";
    return out.str();
}

std::string defaultSettingsPath() {
    const std::string folder = xdgGameFolder(XdgFolder::Config);
    // An empty path tells useSettingsFile() to keep the defaults and open no file.
    return folder.empty() ? "" : folder + "/settings.ini";
}

void useSettingsFile(const std::string& path) {
    gPath = path;
    // Reset first, so that nothing from an earlier file remains when this one is absent.
    gSettings = Settings{};
    if (path.empty()) return;
    std::ifstream in(path, std::ios::binary);
    if (!in) return;  // not written yet: the defaults
    std::ostringstream text;
    text << in.rdbuf();
    std::vector<std::string> warnings;
    gSettings = parseSettings(text.str(), warnings);
    for (const std::string& w : warnings) errorLine("%s, %s", path.c_str(), w.c_str());
}

const Settings& settings() { return gSettings; }

bool changeSettings(const Settings& changed) {
    if (formatSettings(changed) == formatSettings(gSettings)) return true;
    // Taken over before the write, so the new values hold for this run even if saving fails.
    gSettings = changed;
    if (gPath.empty()) return true;
    std::error_code ignored;  // a folder that cannot be made shows in the write
    std::filesystem::create_directories(std::filesystem::path(gPath).parent_path(), ignored);
    std::string reason;
    if (!replaceFile(gPath.c_str(), formatSettings(gSettings), &reason)) {
        errorLine("the settings cannot be saved in %s: %s", gPath.c_str(), reason.c_str());
        return false;
    }
    return true;
}

}  // namespace platform
