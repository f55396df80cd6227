/*
 * Converts between CP932 and UTF-8 on top of the two converters, adding a fallback that keeps the
 * readable characters of a damaged text.
 */
#include "platform/text/cp932.h"

namespace platform {
namespace {

// U+FFFD, the replacement character, in UTF-8.
constexpr const char* kReplacement = "\xEF\xBF\xBD";

}  // namespace

int cp932CharacterBytes(unsigned char lead) {
    // The gap between the ranges, 0xA0 to 0xDF, holds the single-byte half-width katakana.
    return (lead >= 0x81 && lead <= 0x9F) || (lead >= 0xE0 && lead <= 0xFC) ? 2 : 1;
}

std::string cp932FromUtf8(const std::string& utf8Character) {
    std::string bytes;
    if (utf8Character.empty() || !encodeCp932(utf8Character, bytes)) return {};
    return bytes;
}

std::string utf8FromCp932(const std::string& cp932) {
    std::string all;
    if (decodeCp932(cp932, all)) return all;
    // Some byte is not CP932: go character by character and mark the bad ones.
    std::string utf8, piece;
    for (std::size_t i = 0; i < cp932.size();) {
        std::size_t width = static_cast<std::size_t>(cp932CharacterBytes(static_cast<unsigned char>(cp932[i])));
        if (i + width <= cp932.size() && decodeCp932(cp932.substr(i, width), piece)) {
            utf8 += piece;
            i += width;
        } else {
            utf8 += kReplacement;
            // Only one byte is skipped, so the byte after a bad lead is tried again as a character
            // of its own. A lead byte at the very end fails the length test and is marked too.
            ++i;
        }
    }
    return utf8;
}

}  // namespace platform
