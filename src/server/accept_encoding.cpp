/*
 * Walks the comma-separated list once, noting what is said of the coding by name and of "*"; the
 * name outranks the star, and a later mention replaces an earlier one.
 */
#include "server/accept_encoding.h"

#include <cctype>

namespace server {

bool acceptsCoding(const std::string& header, const std::string& coding) {
    auto trimmed = [](const std::string& text) {
        const std::size_t first = text.find_first_not_of(" \t");
        const std::size_t last = text.find_last_not_of(" \t");
        return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
    };
    int named = -1, any = -1;  // -1 not said, 0 refused, 1 taken
    std::size_t start = 0;
    while (start < header.size()) {
        std::size_t comma = header.find(',', start);
        if (comma == std::string::npos) comma = header.size();
        const std::string item = header.substr(start, comma - start);
        start = comma + 1;
        const std::size_t semicolon = item.find(';');
        std::string name = trimmed(item.substr(0, semicolon));
        // Only the header's side is lowered, so `coding` must come in lower case.
        for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        const std::string quality = semicolon == std::string::npos ? "" : trimmed(item.substr(semicolon + 1));
        // After "q=0.000" nothing but zeros and dots is found, so it refuses; "q=0.5" stops at the
        // 5 and takes.
        const bool zero = (quality.rfind("q=", 0) == 0 || quality.rfind("Q=", 0) == 0) &&
                          quality.find_first_not_of("0.", 2) == std::string::npos;
        if (name == coding) named = zero ? 0 : 1;
        else if (name == "*") any = zero ? 0 : 1;
    }
    // "gzip;q=0, *" leaves named 0 and any 1, so gzip is refused; an empty header refuses too.
    return named >= 0 ? named == 1 : any == 1;
}

}  // namespace server
