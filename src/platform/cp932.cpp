/*
 * Converts text between UTF-8 and CP932 through two iconv descriptors, each opened at its first
 * use and kept from then on. Encoding is all or nothing: one character that CP932 lacks makes the
 * result empty. Decoding tries the whole string first and walks it character by character only
 * when that is refused.
 */
#include "platform/cp932.h"

#include <iconv.h>

#include <cerrno>

namespace platform {
namespace {

// Converts `input` whole; false when iconv refuses any of it.
bool convert(iconv_t cd, const std::string& input, std::string& output) {
    if (cd == reinterpret_cast<iconv_t>(-1)) return false;
    // The descriptor is shared between calls, so it is put back to its initial state whatever an
    // earlier refused conversion left in it.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    output.clear();
    char* in = const_cast<char*>(input.data());
    std::size_t inLeft = input.size();
    char buffer[64];
    while (inLeft > 0) {
        char* out = buffer;
        std::size_t outLeft = sizeof buffer;
        std::size_t result = iconv(cd, &in, &inLeft, &out, &outLeft);
        output.append(buffer, static_cast<std::size_t>(out - buffer));
        // E2BIG only means the 64-byte buffer is full: its bytes are appended already and `in` has
        // moved on, so the next turn continues from there.
        if (result == static_cast<std::size_t>(-1) && errno != E2BIG) return false;
    }
    char* out = buffer;
    std::size_t outLeft = sizeof buffer;
    if (iconv(cd, nullptr, nullptr, &out, &outLeft) == static_cast<std::size_t>(-1)) return false;
    output.append(buffer, static_cast<std::size_t>(out - buffer));
    return true;
}

iconv_t toCp932() {
    static iconv_t cd = iconv_open("CP932", "UTF-8");
    return cd;
}

iconv_t fromCp932() {
    static iconv_t cd = iconv_open("UTF-8", "CP932");
    return cd;
}

constexpr const char* kReplacement = "\xEF\xBF\xBD";

}  // namespace

int cp932CharacterBytes(unsigned char lead) {
    return (lead >= 0x81 && lead <= 0x9F) || (lead >= 0xE0 && lead <= 0xFC) ? 2 : 1;
}

std::string cp932FromUtf8(const std::string& utf8Character) {
    std::string bytes;
    if (utf8Character.empty() || !convert(toCp932(), utf8Character, bytes)) return {};
    return bytes;
}

std::string utf8FromCp932(const std::string& cp932) {
    std::string all;
    if (convert(fromCp932(), cp932, all)) return all;
    // Some byte is not CP932: go character by character and mark the bad ones.
    std::string utf8, piece;
    for (std::size_t i = 0; i < cp932.size();) {
        std::size_t width = static_cast<std::size_t>(
            cp932CharacterBytes(static_cast<unsigned char>(cp932[i])));
        if (i + width <= cp932.size() && convert(fromCp932(), cp932.substr(i, width), piece)) {
            utf8 += piece;
            i += width;
        } else {
            utf8 += kReplacement;
            // Only one byte is skipped, even after a two-byte lead: in 0x81 0x20 the first byte is
            // marked and the space is still read.
            ++i;
        }
    }
    return utf8;
}

}  // namespace platform
