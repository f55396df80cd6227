#include "platform/settings/settings_table.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iterator>

namespace platform {
namespace {

// Whoever reads settings() applies a value: the window its mode, size and scaling
// (sdl/window_mode.cpp), the mixer the volumes (desktop/sound_bank.cpp).
const SettingRow kRows[] = {
    {"fullscreen",
     SettingRow::Switch,
     0,
     1,
     {},
     0,
     [](const Settings& s) { return int{s.fullscreen}; },
     [](Settings& s, int v) { s.fullscreen = v != 0; }},
    {"scale",
     SettingRow::Choice,
     0,
     1,
     {"fit", "integer"},
     0,
     [](const Settings& s) { return int{s.integerScale}; },
     [](Settings& s, int v) { s.integerScale = v != 0; }},
    {"window_width",
     SettingRow::Whole,
     160,
     16384,
     {},
     640,
     [](const Settings& s) { return s.windowWidth; },
     [](Settings& s, int v) { s.windowWidth = v; }},
    {"window_height",
     SettingRow::Whole,
     120,
     16384,
     {},
     480,
     [](const Settings& s) { return s.windowHeight; },
     [](Settings& s, int v) { s.windowHeight = v; }},
    {"music_volume",
     SettingRow::Whole,
     0,
     100,
     {},
     100,
     [](const Settings& s) { return s.musicVolume; },
     [](Settings& s, int v) { s.musicVolume = v; }},
    {"effects_volume",
     SettingRow::Whole,
     0,
     100,
     {},
     100,
     [](const Settings& s) { return s.effectsVolume; },
     [](Settings& s, int v) { s.effectsVolume = v; }},
    // Off unless the player turns it on (network/shared_ranking.h); nothing is sent without it.
    {"shared_ranking",
     SettingRow::Switch,
     0,
     1,
     {},
     0,
     [](const Settings& s) { return int{s.sharedRanking}; },
     [](Settings& s, int v) { s.sharedRanking = v != 0; }},
    // The texts' language: auto follows the locale (text/catalogue.h), as a machine without one
    // shows the game as it always was, in Japanese.
    {"language",
     SettingRow::Choice,
     0,
     2,
     {"auto", "ja", "en"},
     0,
     [](const Settings& s) { return static_cast<int>(s.language); },
     [](Settings& s, int v) { s.language = static_cast<LanguageChoice>(v); }},
    // The figure the game has always drawn over every frame; the player may hide it.
    {"frame_rate",
     SettingRow::Switch,
     0,
     1,
     {},
     1,
     [](const Settings& s) { return int{s.frameRate}; },
     [](Settings& s, int v) { s.frameRate = v != 0; }},
    // At most 180 bytes: its line stays within the 198 a line of the file may hold.
    {"ranking_server", SettingRow::Text, 0, 180, {}, 0, nullptr, nullptr, &Settings::rankingServer},
};

// A text setting is one word of visible ASCII: a line of the file holds it as it stands.
bool visibleWord(const std::string& text, int most) {
    if (text.size() > static_cast<std::size_t>(most)) return false;
    for (const char c : text)
        if (c <= ' ' || c > '~') return false;
    return true;
}

// The value of `text` for a row of numbers; false when the row cannot take it.
bool readSettingValue(const SettingRow& row, const char* text, int& value) {
    switch (row.kind) {
        case SettingRow::Switch:
            for (const char* yes : {"true", "yes", "on", "1"})
                if (std::strcmp(text, yes) == 0) return value = 1, true;
            for (const char* no : {"false", "no", "off", "0"})
                if (std::strcmp(text, no) == 0) return value = 0, true;
            return false;
        case SettingRow::Choice:
            for (int i = 0; i < 3 && row.words[i]; ++i)
                if (std::strcmp(text, row.words[i]) == 0) return value = i, true;
            return false;
        case SettingRow::Text: return false;
        case SettingRow::Whole: {
            errno = 0;
            char* end = nullptr;
            const long v = std::strtol(text, &end, 10);
            if (end == text || *end != '\0' || errno != 0 || v < row.low || v > row.high) return false;
            value = static_cast<int>(v);
            return true;
        }
    }
    return false;
}

}  // namespace

Settings::Settings() {
    for (const SettingRow& row : kRows)
        if (row.kind != SettingRow::Text) row.set(*this, row.fallback);
}

const SettingRow* settingRows() { return kRows; }
int settingRowCount() { return static_cast<int>(std::size(kRows)); }

const SettingRow* findSettingRow(const std::string& name) {
    for (const SettingRow& row : kRows)
        if (name == row.name) return &row;
    return nullptr;
}

bool takeSettingText(const SettingRow& row, const std::string& text, Settings& s) {
    // A zero byte (possible in the browser's storage, never in a line of the file) would end
    // the value early.
    if (text.find('\0') != std::string::npos) return false;
    if (row.kind == SettingRow::Text) {
        if (!visibleWord(text, row.high)) return false;
        s.*row.text = text;
        return true;
    }
    int value = 0;
    if (!readSettingValue(row, text.c_str(), value)) return false;
    row.set(s, value);
    return true;
}

std::string settingText(const SettingRow& row, const Settings& s) {
    const int value = row.kind == SettingRow::Text ? 0 : row.get(s);
    switch (row.kind) {
        case SettingRow::Switch: return value ? "true" : "false";
        case SettingRow::Choice: return row.words[value >= 0 && value < 3 && row.words[value] ? value : 0];
        case SettingRow::Text: return s.*row.text;
        case SettingRow::Whole: break;
    }
    return std::to_string(value);
}

bool sameSetting(const SettingRow& row, const Settings& a, const Settings& b) {
    return row.kind == SettingRow::Text ? a.*row.text == b.*row.text : row.get(a) == row.get(b);
}

}  // namespace platform
