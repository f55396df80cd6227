/*
 * Checks that a player's name can be shown plainly and stored in the game's CP932 field, and
 * converts names between CP932 and UTF-8. Both directions go through convert, and nameProblem uses
 * the same conversion to measure a name's stored length.
 */
#include "server/player_name.h"

#include "platform/text/utf8.h"

#include <iconv.h>

#include <cerrno>
#include <cstdint>
#include <vector>

namespace server {
namespace {

// Converts `input` whole with a fresh descriptor (iconv descriptors are not shared across
// threads); false when iconv refuses any of it.
bool convert(const char* to, const char* from, const std::string& input, std::string& output) {
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) return false;
    output.clear();
    // Four output bytes for each input byte leave room for growth: a half-width katakana is one
    // byte in CP932 and three in UTF-8.
    std::vector<char> buffer(input.size() * 4 + 16);
    char* in = const_cast<char*>(input.data());
    std::size_t inLeft = input.size();
    char* out = buffer.data();
    std::size_t outLeft = buffer.size();
    // The second call, without input, flushes any pending state into the buffer. Only -1 counts as
    // failure, since iconv otherwise returns a count of irreversible conversions.
    bool ok = iconv(cd, &in, &inLeft, &out, &outLeft) != static_cast<std::size_t>(-1) &&
              iconv(cd, nullptr, nullptr, &out, &outLeft) != static_cast<std::size_t>(-1) && inLeft == 0;
    iconv_close(cd);
    if (ok) output.assign(buffer.data(), buffer.size() - outLeft);
    return ok;
}

// Covers the C0 controls, DELETE and the C1 range.
bool isControl(long cp) { return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F); }

// Marks that turn text around or hide how it reads: a name must look as it is.
bool isBidi(long cp) {
    return cp == 0x061C || cp == 0x200E || cp == 0x200F || (cp >= 0x202A && cp <= 0x202E) ||
           (cp >= 0x2066 && cp <= 0x2069);
}

}  // namespace

std::string nameProblem(const std::string& utf8) {
    if (utf8.empty()) return "the name is empty";
    for (std::size_t at = 0; at < utf8.size();) {
        char32_t cp = 0;
        const std::size_t length = platform::decodeUtf8(utf8, at, cp);
        if (length == 0) return "the name is not valid UTF-8";
        at += length;
        if (isControl(cp)) return "the name holds a control character";
        if (isBidi(cp)) return "the name holds a bidirectional formatting character";
    }
    std::string cp932;
    if (!utf8ToCp932(utf8, cp932)) return "the name holds a character the game cannot store";
    // The limit counts CP932 bytes, not characters or UTF-8 bytes: a common kanji takes two here
    // but three in UTF-8.
    if (cp932.size() > kNameBytes)
        return "the name takes " + std::to_string(cp932.size()) + " bytes, more than the game's " +
               std::to_string(kNameBytes);
    return "";
}

bool cp932ToUtf8(const std::string& cp932, std::string& utf8) { return convert("UTF-8", "CP932", cp932, utf8); }

bool utf8ToCp932(const std::string& utf8, std::string& cp932) { return convert("CP932", "UTF-8", utf8, cp932); }

}  // namespace server
