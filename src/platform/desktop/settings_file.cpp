// settings.ini, read with inih (Debian's libinih): one `key = value` a line, `;` or `#` comments,
// a [keys] section. Each line inih hands over is one row for the settings builder.

#include "platform/desktop/settings_file.h"

#include "platform/desktop/xdg_folders.h"
#include "platform/files/bounded_read.h"
#include "platform/platform.h"
#include "platform/settings/key_rows.h"
#include "platform/settings/settings_builder.h"
#include "platform/settings/settings_table.h"
#include "platform/text/catalogue.h"
#include "platform/text/quoted_text.h"

#include <ini.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace platform {
namespace {

// The longest line inih reads whole (its buffer, less the line end and the closing zero).
constexpr int kLineBytes = INI_MAX_LINE - 2;

Settings gSettings;
std::string gPath;
std::string gText;       // the file as read, kept so a rewrite changes only what changed
bool gWritable = false;  // false when the file was there but refused
bool gToldUnsaved = false;

struct Reading {
    const char* text;  // what is still to be read
    const char* end;
    int line = 0;  // the line inih is handling
    SettingsBuilder settings;
    std::vector<std::string>* warnings;
    int warned = 0;

    void warn(int at, const std::string& why) {
        if (++warned <= kSettingsWarnings)
            warnings->push_back(printableText("line " + std::to_string(at) + ": " + why));
    }
};

// inih asks for one line at a time; counting them here names the line of each setting. A line
// longer than inih's buffer would reach it in pieces, each read as a line of its own: it is
// skipped whole instead.
char* nextLine(char* out, int size, void* stream) {
    Reading& r = *static_cast<Reading*>(stream);
    if (r.text >= r.end) return nullptr;
    const char* newline = static_cast<const char*>(std::memchr(r.text, '\n', r.end - r.text));
    const char* next = newline ? newline + 1 : r.end;
    const long length = next - r.text;
    ++r.line;
    // `length` includes the newline, and the closing zero needs a byte too. With a size of 200, a
    // line may hold 198 bytes, whether or not a newline follows; the second test applies that
    // limit to a last line without one.
    if (length > size - 1 || (!newline && length > size - 2)) {
        r.warn(r.line, "longer than " + std::to_string(size - 2) + " bytes; it is skipped");
        r.text = next;
        // An empty line, not null: null would tell inih that the text has ended and lose the
        // settings after this line.
        out[0] = '\0';
        return out;
    }
    std::memcpy(out, r.text, static_cast<std::size_t>(length));
    out[length] = '\0';
    r.text = next;
    return out;
}

// inih calls this before it asks for the next line, so r.line is still the line of this setting.
// The result is 1 even for a refused value, because 0 would make inih report the line as malformed
// as well.
int takeSetting(void* user, const char* section, const char* key, const char* value) {
    Reading& r = *static_cast<Reading*>(user);
    const std::string why = r.settings.take(section, key, value);
    if (!why.empty()) r.warn(r.line, why);
    return 1;
}

// Splits off the line end so that line + ending gives back the same bytes: "a\r\n" becomes "a" and
// "\r\n", and a last line without a newline gets an empty ending.
std::string lineWithout(const std::string& line, std::string& ending) {
    std::size_t cut = line.size();
    if (cut > 0 && line[cut - 1] == '\n') --cut;
    if (cut > 0 && line[cut - 1] == '\r') --cut;
    ending = line.substr(cut);
    return line.substr(0, cut);
}

}  // namespace

Settings parseSettings(const std::string& text, std::vector<std::string>& warnings) {
    Reading reading{text.data(), text.data() + text.size(), 0, SettingsBuilder{}, &warnings};
    const int firstBadLine = ini_parse_stream(nextLine, &reading, takeSetting, &reading);
    if (firstBadLine > 0) reading.warn(firstBadLine, "not a 'key = value' line; it is skipped");
    if (const std::string more = warningsNotShown(reading.warned); !more.empty()) warnings.push_back(more);
    return reading.settings.settings();
}

// Writes each row in table order. changeSettings also compares two of these texts to learn whether
// anything changed.
std::string formatSettings(const Settings& s) {
    std::string out = "; トルメリカ remembers these between runs.\n";
    for (int i = 0; i < settingRowCount(); ++i) {
        const SettingRow& row = settingRows()[i];
        out += std::string(row.name) + " = " + settingText(row, s) + "\n";
    }
    return out;
}

std::string rewriteSettings(const std::string& text, const Settings& before, const Settings& after) {
    if (text.empty()) return formatSettings(after);
    std::vector<bool> changed(static_cast<std::size_t>(settingRowCount()));
    std::vector<bool> written(changed.size());
    for (std::size_t i = 0; i < changed.size(); ++i) changed[i] = !sameSetting(settingRows()[i], before, after);
    auto rowLine = [&](std::size_t i) {
        const SettingRow& row = settingRows()[i];
        written[i] = true;
        return std::string(row.name) + " = " + settingText(row, after);
    };

    std::string out, missing;
    bool topSection = true, dropping = false;
    std::size_t firstSection = std::string::npos;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t newline = text.find('\n', at);
        const std::size_t next = newline == std::string::npos ? text.size() : newline + 1;
        std::string ending;
        const std::string line = lineWithout(text.substr(at, next - at), ending);
        at = next;
        std::size_t start = 0;
        while (start < line.size() && (line[start] == ' ' || line[start] == '\t')) ++start;
        const bool blank = start == line.size();
        // What followed a replaced value on indented lines was part of it.
        if (dropping && start > 0 && !blank && line[start] != ';' && line[start] != '#') continue;
        dropping = false;
        if (!blank && line[start] == '[') {
            if (firstSection == std::string::npos) firstSection = out.size();
            topSection = false;
        }
        const std::size_t equals = line.find_first_of("=:", start);
        if (topSection && equals != std::string::npos && line.size() <= kLineBytes) {
            std::size_t nameEnd = equals;
            while (nameEnd > start && std::isspace(static_cast<unsigned char>(line[nameEnd - 1]))) --nameEnd;
            const SettingRow* row = findSettingRow(line.substr(start, nameEnd - start));
            const std::size_t i = row ? static_cast<std::size_t>(row - settingRows()) : 0;
            if (row && changed[i]) {
                // A comment after the value stays.
                std::size_t comment = line.find(';', equals);
                while (comment != std::string::npos && line[comment - 1] != ' ' && line[comment - 1] != '\t')
                    comment = line.find(';', comment + 1);
                while (comment != std::string::npos && comment > equals &&
                       (line[comment - 1] == ' ' || line[comment - 1] == '\t'))
                    --comment;
                out += line.substr(0, start) + rowLine(i) + (comment == std::string::npos ? "" : line.substr(comment)) +
                       ending;
                dropping = true;
                continue;
            }
        }
        out += line + ending;
    }
    for (std::size_t i = 0; i < changed.size(); ++i)
        if (changed[i] && !written[i]) missing += rowLine(i) + "\n";
    if (missing.empty()) return out;
    if (firstSection != std::string::npos) return out.insert(firstSection, missing);
    if (!out.empty() && out.back() != '\n') out += "\n";
    return out + missing;
}

// An empty result means no config folder is known; useSettingsFile then uses the defaults and
// nothing is saved.
std::string defaultSettingsPath() {
    const std::string folder = xdgGameFolder(XdgFolder::Config);
    return folder.empty() ? "" : folder + "/settings.ini";
}

void useSettingsFile(const std::string& path) {
    gPath = path;
    gSettings = Settings{};
    gText.clear();
    gWritable = !path.empty();
    gToldUnsaved = false;
    if (!path.empty()) {
        std::string reason;
        const BoundedRead read = readBoundedFile(path, kSettingsFileBytes, gText, reason);
        if (read == BoundedRead::TooLarge) reason = "is larger than 64 KiB";
        gWritable = read == BoundedRead::Read || read == BoundedRead::Missing;
        if (!gWritable) {
            gText.clear();
            errorLine("the settings %s %s; the defaults are used and the file is left as it is",
                      printableText(path).c_str(), reason.c_str());
        }
        if (read == BoundedRead::Read) {
            std::vector<std::string> warnings;
            gSettings = parseSettings(gText, warnings);
            for (const std::string& w : warnings) errorLine("%s, %s", printableText(path).c_str(), w.c_str());
        }
    }
    useKeyMap(gSettings.keys);
    usePadMap(gSettings.pad);
}

void keepSettingsForThisRun() { gPath.clear(); }

const Settings& settings() { return gSettings; }

namespace {

// The warnings of a reading, without the lines they name: a row added moves the others down.
std::vector<std::string> warningsOf(const std::string& text, Settings& read) {
    std::vector<std::string> warnings;
    read = parseSettings(text, warnings);
    for (std::string& w : warnings)
        if (w.rfind("line ", 0) == 0 && w.find(": ") != std::string::npos) w.erase(0, w.find(": ") + 2);
    return warnings;
}

// Writes `text` as the file, once the settings in use are what it says.
bool writeSettingsText(const std::string& text) {
    if (gPath.empty()) return true;
    if (!gWritable) {
        if (!gToldUnsaved)
            errorLine("the settings are kept for this run only: %s was not read", printableText(gPath).c_str());
        gToldUnsaved = true;
        return false;
    }
    std::error_code ignored;  // a folder that cannot be made shows in the write
    std::filesystem::create_directories(std::filesystem::path(gPath).parent_path(), ignored);
    std::string reason;
    if (!replaceFile(gPath.c_str(), text, &reason)) {
        errorLine("the settings cannot be saved in %s: %s", printableText(gPath).c_str(), reason.c_str());
        return false;
    }
    gText = text;
    return true;
}

}  // namespace

bool keepKeyRow(const std::string& name, const std::string& value, std::string& why) {
    // A file never written yet is the one changeSettings() would write, with the row.
    const std::string text = gText.empty() ? formatSettings(gSettings) : gText;
    const std::string next = withKeyRow(text, name, value);
    Settings before, after;
    const std::vector<std::string> old = warningsOf(text, before), now = warningsOf(next, after);
    for (const std::string& w : now)
        if (std::find(old.begin(), old.end(), w) == old.end()) {
            why = w;
            return false;
        }
    gSettings.keys = after.keys;
    gSettings.pad = after.pad;
    useKeyMap(gSettings.keys);
    usePadMap(gSettings.pad);
    // The text in use follows, written or not: a second row of this run keeps the first.
    const bool kept = writeSettingsText(next);
    gText = next;
    return kept;
}

bool changeSettings(const Settings& changed) {
    if (formatSettings(changed) == formatSettings(gSettings)) return true;
    const Settings before = gSettings;
    gSettings = changed;
    // The texts follow at once (a --lang for this run gives way to the player's new choice).
    if (changed.language != before.language) chooseLanguage(changed.language);
    if (gPath.empty()) return true;
    return writeSettingsText(rewriteSettings(gText, before, gSettings));
}

}  // namespace platform
