/*
 * Sets one key's row in the [keys] section of a settings text and returns the result. A single
 * pass over the lines replaces the first row whose name matches, ignoring case; failing that, the
 * row is inserted into the section, or a new section is appended.
 */
#include "platform/settings/key_rows.h"

#include <cctype>

namespace platform {
namespace {

std::string lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string trimmed(const std::string& text) {
    std::size_t first = 0, last = text.size();
    while (first < last && std::isspace(static_cast<unsigned char>(text[first]))) ++first;
    while (last > first && std::isspace(static_cast<unsigned char>(text[last - 1]))) --last;
    return text.substr(first, last - first);
}

}  // namespace

std::string withKeyRow(const std::string& text, const std::string& name, const std::string& value) {
    const std::string row = name + " = " + value;
    bool inKeys = false;
    std::size_t lastRowEnd = std::string::npos;  // where the [keys] section's last row ends
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t newline = text.find('\n', at);
        const std::size_t next = newline == std::string::npos ? text.size() : newline + 1;
        std::string line = text.substr(at, next - at);
        // The line end is split off so that a replaced row gets back the one it had, LF or CRLF.
        std::size_t end = line.size();
        while (end > 0 && (line[end - 1] == '\n' || line[end - 1] == '\r')) --end;
        const std::string body = line.substr(0, end);
        const std::string word = trimmed(body);
        if (!word.empty() && word[0] == '[') {
            const std::size_t close = word.find(']');
            // "[ Keys ]" matches as well; a heading without its closing bracket ends the section.
            inKeys = close != std::string::npos && lower(trimmed(word.substr(1, close - 1))) == "keys";
        } else if (inKeys && !word.empty() && word[0] != ';' && word[0] != '#') {
            const std::size_t equals = body.find_first_of("=:");
            if (equals != std::string::npos && lower(trimmed(body.substr(0, equals))) == lower(name)) {
                const std::size_t indent = body.find_first_not_of(" \t");
                // A comment after the value stays.
                std::size_t comment = body.find(" ;", equals);
                if (comment == std::string::npos) comment = body.find("\t;", equals);
                // Steps back to the first blank before the comment, so its spacing survives: "jump
                // = X   ; main" set to Z becomes "jump = Z   ; main".
                while (comment != std::string::npos && comment > equals + 1 &&
                       (body[comment - 1] == ' ' || body[comment - 1] == '\t'))
                    --comment;
                const std::string rest = comment == std::string::npos ? "" : body.substr(comment);
                return text.substr(0, at) + body.substr(0, indent) + row + rest + line.substr(end) + text.substr(next);
            }
            // Blank and comment lines do not move this, so a new row lands before those that trail
            // the section.
            lastRowEnd = next;
        }
        // A section with no row yet: its first goes right under its heading.
        if (inKeys && !word.empty() && word[0] == '[') lastRowEnd = next;
        at = next;
    }
    if (lastRowEnd != std::string::npos) {
        std::string out = text;
        // A last row without a line end gets one first, or the new row would run on from it: for
        // "[keys]\nA = 1" the insert position moves from 12 to 13.
        if (lastRowEnd == out.size() && !out.empty() && out.back() != '\n') {
            out += '\n';
            lastRowEnd = out.size();
        }
        return out.insert(lastRowEnd, row + "\n");
    }
    std::string out = text;
    if (!out.empty() && out.back() != '\n') out += '\n';
    return out + "[keys]\n" + row + "\n";
}

}  // namespace platform
