/*
 * Reads, groups and masks the player's key, working byte by byte with no shared state.
 */
#include "platform/text/player_key_text.h"

#include <cctype>

namespace platform {

std::string keyOfTyped(const std::string& typed) {
    std::string key;
    for (char c : typed) {
        if (c == ' ' || c == '-' || c == '\t' || c == '\n' || c == '\r') continue;
        if (!std::isxdigit(static_cast<unsigned char>(c))) return "";
        key += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    // The length is judged after the separators are dropped, so 32 digits typed in four groups
    // still count as 32.
    return key.size() >= 32 && key.size() <= 64 ? key : "";
}

std::string groupedKey(const std::string& key) {
    std::string shown;
    for (std::size_t i = 0; i < key.size(); i += 8) {
        if (i > 0) shown += ' ';
        // substr clamps the last group: 32 digits give four groups of 8, while 36 give a fifth of
        // 4.
        shown += key.substr(i, 8);
    }
    return shown;
}

std::string keyShape(const std::string& utf8) {
    std::string shape;
    for (char c : utf8) {
        const unsigned char u = static_cast<unsigned char>(c);
        // Bytes of non-ASCII characters are above 0x7E and are dropped here. '3fA-z' becomes
        // '000-x'.
        if (u < 0x20 || u > 0x7E) continue;
        shape += std::isxdigit(u) ? '0' : (c == ' ' || c == '-') ? c : 'x';
    }
    return shape;
}

}  // namespace platform
