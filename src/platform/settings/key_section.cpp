/*
 * Checks one [keys] row at a time and turns it into bindings in the key map or the pad map. The
 * list of keys is read first, then the row's name decides between a pad button and a game key.
 * Every refusal returns before any member is written, so a refused row leaves both maps and the
 * record of given rows untouched.
 */
#include "platform/settings/key_section.h"

#include "platform/input/key_names.h"

#include <cctype>

namespace platform {
namespace {

std::string trimmed(const std::string& text) {
    std::size_t first = 0, last = text.size();
    while (first < last && std::isspace(static_cast<unsigned char>(text[first]))) ++first;
    while (last > first && std::isspace(static_cast<unsigned char>(text[last - 1]))) --last;
    return text.substr(first, last - first);
}

// The scan codes of a comma-separated list of key names; on an unknown name, that name.
bool readKeyList(const std::string& value, std::vector<int>& codes, std::string& unknown) {
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = value.find(',', start);
        // On the last name comma is npos, and the huge count is clamped to the end of the string.
        // 'Z, X' gives 'Z', then ' X' trimmed to 'X'; a trailing comma gives one more, empty name.
        const std::string name = trimmed(value.substr(start, comma - start));
        const int code = scanCodeFromName(name);
        if (code < 0) {
            unknown = name;
            return false;
        }
        codes.push_back(code);
        if (comma == std::string::npos) return true;
        start = comma + 1;
    }
}

std::string lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

}  // namespace

KeySection::KeySection() {
    // -1 marks a key as unclaimed, since 0 passes as a valid code.
    for (int& gameKey : listedFor_) gameKey = -1;
}

std::string KeySection::take(const std::string& name, const std::string& value) {
    std::vector<int> codes;
    std::string unknown;
    const bool listed = readKeyList(value, codes, unknown);
    const std::string keeps = "; '" + name + "' keeps what it had";
    if (lower(name).rfind("pad_", 0) == 0) {
        const int button = padButtonFromName(lower(name.substr(4)));
        if (button < 0) return "unknown pad button '" + name.substr(4) + "'";
        if (!listed) return "unknown key '" + unknown + "'" + keeps;
        if (padGiven_[button]) return "'" + name + "' is given twice; the first is kept";
        padGiven_[button] = true;
        pad.bind(button, codes);
        return {};
    }
    const int gameKey = scanCodeFromName(name);
    if (gameKey < 0) return "unknown key '" + name + "'";
    if (!listed) return "unknown key '" + unknown + "'" + keeps;
    if (keyGiven_[gameKey]) return "'" + name + "' is given twice; the first is kept";
    // A key can be listed for one game key only, so a row naming a key claimed earlier is refused
    // whole. Claims are recorded after this loop, so a key repeated within one row passes.
    for (int code : codes)
        if (listedFor_[code] >= 0 && listedFor_[code] != gameKey)
            return "'" + scanCodeName(code) + "' is already given to '" + scanCodeName(listedFor_[code]) + "'" + keeps;
    keyGiven_[gameKey] = true;
    for (int code : codes) listedFor_[code] = gameKey;
    keys.bind(gameKey, codes);
    return {};
}

}  // namespace platform
