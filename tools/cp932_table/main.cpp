// Prints the CP932 table the web page converts names with: every CP932 code the desktop's
// converter reads, and every Unicode character it writes, so both builds keep the same bytes.
//   cp932_table > cp932_table.inc

#include "platform/text/cp932.h"
#include "platform/text/utf8.h"

#include <cstdio>
#include <string>

namespace {

std::string utf8Of(char32_t c) {
    std::string out;
    platform::appendUtf8(out, c);
    return out;
}

// The one BMP character of `utf8`, or -1.
long singleCharacter(const std::string& utf8) {
    char32_t c = 0;
    if (platform::decodeUtf8(utf8, 0, c) != utf8.size() || utf8.empty() || c > 0xFFFF) return -1;
    return static_cast<long>(c);
}

}  // namespace

int main() {
    std::printf("// Made by tools/cp932_table from glibc's iconv. Do not edit.\n");
    std::printf("// {CP932 code, Unicode}, by code: what the converter reads.\n");
    std::printf("constexpr std::uint16_t kCp932Decode[][2] = {\n");
    int decoded = 0;
    for (int code = 0; code <= 0xFFFF; ++code) {
        std::string bytes;
        if (code < 0x100) {
            if (platform::cp932CharacterBytes(static_cast<unsigned char>(code)) != 1) continue;
            bytes = std::string(1, static_cast<char>(code));
        } else {
            if (platform::cp932CharacterBytes(static_cast<unsigned char>(code >> 8)) != 2) continue;
            bytes = {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
        }
        std::string utf8;
        if (!platform::decodeCp932(bytes, utf8)) continue;
        long c = singleCharacter(utf8);
        if (c < 0) continue;
        std::printf("{0x%04X,0x%04lX},%s", code, c, ++decoded % 6 == 0 ? "\n" : "");
    }
    std::printf("};\n// {Unicode, CP932 code}, by character: what the converter writes.\n");
    std::printf("constexpr std::uint16_t kCp932Encode[][2] = {\n");
    int encoded = 0;
    for (char32_t c = 0; c <= 0xFFFF; ++c) {
        if (c >= 0xD800 && c <= 0xDFFF) continue;
        std::string bytes;
        if (!platform::encodeCp932(utf8Of(c), bytes) || bytes.empty() || bytes.size() > 2) continue;
        unsigned code = static_cast<unsigned char>(bytes[0]);
        if (bytes.size() == 2) code = (code << 8) | static_cast<unsigned char>(bytes[1]);
        std::printf("{0x%04X,0x%04X},%s", static_cast<unsigned>(c), code, ++encoded % 6 == 0 ? "\n" : "");
    }
    std::printf("};\n");
    std::fprintf(stderr, "cp932_table: %d codes read, %d characters written\n", decoded, encoded);
    return decoded > 7000 && encoded > 7000 ? 0 : 1;
}
