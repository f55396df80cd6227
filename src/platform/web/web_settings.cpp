// The page's settings, kept in the browser's localStorage under one entry: a JSON object whose
// string members are the top section's settings and whose object members are sections
// ({"music_volume": "80", "keys": {"Z": "X"}}). Each member is handed as one (section, key,
// value) row to the settings builder that takes settings.ini's lines on the desktop, so the
// page warns in the desktop's words (named by key: the storage has no lines). What the panel
// changes is written back as the desktop writes it (settingText) and applied at once:
// the keys to live input, the volumes to the sound, the scale to whoever draws the letterbox.
// Members the page does not know stay as they are, and an entry that cannot be read is never
// written over.

#include "platform/web/web_settings.h"

#include "platform/input/key_map.h"
#include "platform/input/key_names.h"
#include "platform/input/pad_mapping.h"
#include "platform/platform.h"
#include "platform/render/letterbox.h"
#include "platform/settings/player_settings.h"
#include "platform/settings/settings_builder.h"
#include "platform/settings/settings_table.h"
#include "platform/text/catalogue.h"
#include "platform/web/web_audio.h"

#include <emscripten.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

namespace platform {
namespace {

Settings gSettings;

// The rows the panel shows: the window's mode and size are the browser's.
// The options screen's rows the page keeps itself (fullscreen is the page's button, the shared
// ranking its switch beside the canvas, the server the one that serves the page).
const char* const kPanelRows[] = {"scale", "music_volume", "effects_volume", "language", "frame_rate"};
// The game keys the panel offers to change: those of the controls table.
const char* const kPanelKeys[] = {"Z", "UP", "DOWN", "ESCAPE", "LSHIFT", "LCONTROL"};

// The JavaScript in EM_JS and EM_ASM is written as JavaScript: clang-format would read it as C++.
// clang-format off
// The stored rows, from the page's copy of the entry (empty when the entry could not be read).
EM_JS(int, storedRowCount, (), { return TORUMERIKA.settings.rowCount(); });

// Part 0, 1 or 2 (section, key, value) of stored row `row`, copied into `out` when it has room;
// returns the room it needs. Row -1 is why the entry cannot be read or written ("" when it can).
EM_JS(int, storedRowPart, (int row, int part, char* out, int size), {
    const text = TORUMERIKA.settings.rowPart(row, part);
    if (out) stringToUTF8(text, out, size);
    return lengthBytesUTF8(text) + 1;
});

// Keeps one row in the entry (an empty value for a [keys] row removes it); 0 when it is kept
// for this visit only.
EM_JS(int, storeRow, (const char* section, const char* key, const char* value), {
    return TORUMERIKA.settings.store(UTF8ToString(section), UTF8ToString(key), UTF8ToString(value));
});

EM_JS(void, addPanelRow, (const char* name, int kind, int low, int high, const char* word0,
                          const char* word1, const char* word2), {
    TORUMERIKA.settings.addRow(UTF8ToString(name), kind, low, high,
                               [UTF8ToString(word0), UTF8ToString(word1), UTF8ToString(word2)]
                                   .filter(word => word !== ""));
});

// The browser's languages, first preferred, comma-separated.
EM_JS(int, browserLanguages, (char* out, int size), {
    const text = (navigator.languages || [navigator.language || ""]).join(",");
    if (out) stringToUTF8(text, out, size);
    return lengthBytesUTF8(text) + 1;
});

// The page's own texts follow the language the game chose (web_texts.js).
EM_JS(void, showPageLanguage, (int english), { TORUMERIKA.texts.use(english ? "en" : "ja"); });

EM_JS(void, addPanelKey, (const char* name), { TORUMERIKA.settings.addKey(UTF8ToString(name)); });

EM_JS(void, showPanelValue, (const char* name, const char* value), {
    TORUMERIKA.settings.showValue(UTF8ToString(name), UTF8ToString(value));
});

// The [keys] fields show the stored text as the player typed it, taken or not.
EM_JS(void, showStoredKeys, (), { TORUMERIKA.settings.showKeys(); });

// A game key's pad cell shows the buttons that stand for it now, as the options' page of keys
// names them ("a, righttrigger").
EM_JS(void, showPanelPads, (const char* name, const char* buttons), {
    TORUMERIKA.settings.showPads(UTF8ToString(name), UTF8ToString(buttons));
});

// The warnings of the last reading, one a line, under the panel (empty: none).
EM_JS(void, showWarnings, (const char* text), {
    TORUMERIKA.settings.showWarnings(UTF8ToString(text));
});

std::string rowPart(int row, int part) {
    std::string out(static_cast<std::size_t>(storedRowPart(row, part, nullptr, 0)), '\0');
    storedRowPart(row, part, out.data(), static_cast<int>(out.size()));
    out.resize(out.size() - 1);
    return out;
}

// Takes every stored row again (a [keys] row depends on the others) and applies the result.
void takeStoredRows() {
    SettingsBuilder builder;
    const int rows = storedRowCount();
    std::string warnings = rowPart(-1, 0);
    if (!warnings.empty()) warnings += "\n";
    int warned = 0;
    for (int row = 0; row < rows; ++row) {
        const std::string why = builder.take(rowPart(row, 0), rowPart(row, 1), rowPart(row, 2));
        if (!why.empty() && ++warned <= kSettingsWarnings) warnings += why + "\n";
    }
    if (const std::string more = warningsNotShown(warned); !more.empty()) warnings += more + "\n";
    gSettings = builder.settings();
    useKeyMap(gSettings.keys);
    usePadMap(gSettings.pad);
    audio::followPlayerVolumes();
    renderer::setScaling(gSettings.integerScale ? renderer::Scaling::Integer : renderer::Scaling::Fit);
    std::string languages(static_cast<std::size_t>(browserLanguages(nullptr, 0)), '\0');
    browserLanguages(languages.data(), static_cast<int>(languages.size()));
    languages.resize(languages.size() - 1);
    chooseLanguage(gSettings.language, languageOfBrowser(languages));
    showPageLanguage(language() == Language::English);
    for (const char* name : kPanelRows)
        if (const SettingRow* row = findSettingRow(name))
            showPanelValue(name, settingText(*row, gSettings).c_str());
    showStoredKeys();
    for (const char* name : kPanelKeys)
        showPanelPads(name, padButtonsOfGameKey(scanCodeFromName(name)).c_str());
    showWarnings(warnings.c_str());
}

}  // namespace

void useBrowserSettings() {
    for (const char* name : kPanelRows)
        if (const SettingRow* row = findSettingRow(name))
            addPanelRow(name, row->kind, row->low, row->high, row->words[0] ? row->words[0] : "",
                        row->words[1] ? row->words[1] : "", row->words[2] ? row->words[2] : "");
    for (const char* name : kPanelKeys) addPanelKey(name);
    takeStoredRows();
}

const Settings& settings() { return gSettings; }

namespace {

bool sameName(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// The warnings of taking the stored rows, with [keys] `name` given `value` when `name` is set
// (in its place, or after the rest).
std::vector<std::string> storedWarnings(const std::string* name, const std::string& value) {
    SettingsBuilder builder;
    std::vector<std::string> warnings;
    bool placed = false;
    for (int row = 0, rows = storedRowCount(); row < rows; ++row) {
        const std::string section = rowPart(row, 0), key = rowPart(row, 1);
        const bool replaced = name && sameName(section, "keys") && sameName(key, *name);
        const std::string why = builder.take(section, key, replaced ? value : rowPart(row, 2));
        placed = placed || replaced;
        if (!why.empty()) warnings.push_back(why);
    }
    if (name && !placed)
        if (const std::string why = builder.take("keys", *name, value); !why.empty()) warnings.push_back(why);
    return warnings;
}

}  // namespace

bool keepKeyRow(const std::string& name, const std::string& value, std::string& why) {
    const std::vector<std::string> before = storedWarnings(nullptr, ""), after = storedWarnings(&name, value);
    for (const std::string& w : after)
        if (std::find(before.begin(), before.end(), w) == before.end()) {
            why = w;
            return false;
        }
    const bool kept = storeRow("keys", name.c_str(), value.c_str()) != 0;
    takeStoredRows();
    return kept;
}

// Only the top section's rows that changed are written: the player's [keys] text stays as typed.
bool changeSettings(const Settings& changed) {
    bool kept = true;
    for (int i = 0; i < settingRowCount(); ++i) {
        const SettingRow& row = settingRows()[i];
        if (!sameSetting(row, changed, gSettings))
            kept = storeRow("", row.name, settingText(row, changed).c_str()) && kept;
    }
    takeStoredRows();
    return kept;
}

}  // namespace platform

// The panel's controls report a change here (web_settings.js): a top-section row is written back
// in the table's own words (a value it cannot take is kept as given, and warns), a [keys] row as
// the player typed it.
extern "C" EMSCRIPTEN_KEEPALIVE void torumerika_change_setting(const char* section,
                                                                const char* key,
                                                                const char* value) {
    using namespace platform;
    std::string text = value ? value : "";
    const SettingRow* row = section && *section == '\0' ? findSettingRow(key ? key : "") : nullptr;
    Settings taken;
    if (row && takeSettingText(*row, text, taken)) text = settingText(*row, taken);
    storeRow(section ? section : "", key ? key : "", text.c_str());
    takeStoredRows();
}

// The panel's reset: the entry was removed, the defaults come back.
extern "C" EMSCRIPTEN_KEEPALIVE void torumerika_take_stored_settings() {
    platform::takeStoredRows();
}
// clang-format on
