// CP932 in the page, whose C library has no such code page: the desktop converter's own table,
// written at build time by tools/cp932_table, so names keep the same bytes in both builds.

#include "platform/text/cp932.h"
#include "platform/text/utf8.h"

#include <algorithm>
#include <cstdint>

namespace platform {
namespace {

#include "cp932_table.inc"

template <std::size_t N>
long lookUp(const std::uint16_t (&table)[N][2], unsigned key) {
    auto row = std::lower_bound(std::begin(table), std::end(table), key,
                                [](const std::uint16_t(&r)[2], unsigned k) { return r[0] < k; });
    return row != std::end(table) && (*row)[0] == key ? (*row)[1] : -1;
}

}  // namespace

bool encodeCp932(const std::string& utf8, std::string& cp932) {
    cp932.clear();
    for (std::size_t i = 0; i < utf8.size();) {
        char32_t c = 0;
        const std::size_t length = decodeUtf8(utf8, i, c);
        // CP932 has only characters of the Basic Multilingual Plane.
        if (length == 0 || c > 0xFFFF) return false;
        long code = lookUp(kCp932Encode, static_cast<unsigned>(c));
        if (code < 0) return false;
        if (code > 0xFF) cp932 += static_cast<char>(code >> 8);
        cp932 += static_cast<char>(code & 0xFF);
        i += length;
    }
    return true;
}

bool decodeCp932(const std::string& cp932, std::string& utf8) {
    utf8.clear();
    for (std::size_t i = 0; i < cp932.size();) {
        unsigned code = static_cast<unsigned char>(cp932[i]);
        std::size_t width = static_cast<std::size_t>(cp932CharacterBytes(static_cast<unsigned char>(code)));
        if (i + width > cp932.size()) return false;
        if (width == 2) code = (code << 8) | static_cast<unsigned char>(cp932[i + 1]);
        long c = lookUp(kCp932Decode, code);
        if (c < 0) return false;
        appendUtf8(utf8, static_cast<char32_t>(c));
        i += width;
    }
    return true;
}

}  // namespace platform
