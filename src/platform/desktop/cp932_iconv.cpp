// The desktop's CP932 conversion: glibc's iconv.

#include "platform/text/cp932.h"

#include <iconv.h>

#include <cerrno>

namespace platform {
namespace {

// Converts `input` whole; false when iconv refuses any of it.
bool convert(iconv_t cd, const std::string& input, std::string& output) {
    if (cd == reinterpret_cast<iconv_t>(-1)) return false;
    // The descriptor is shared by all calls in its direction, so a conversion that failed midway
    // could leave state behind. This puts it back to its initial state.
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
        // E2BIG only means the buffer is full: 100 ASCII bytes pass as 64, then 36. Any other
        // error, such as a character cut off at the end, fails the whole text, with the part
        // already converted left in `output`.
        if (result == static_cast<std::size_t>(-1) && errno != E2BIG) return false;
    }
    char* out = buffer;
    std::size_t outLeft = sizeof buffer;
    // Without input, iconv writes out whatever it still holds back.
    if (iconv(cd, nullptr, nullptr, &out, &outLeft) == static_cast<std::size_t>(-1)) return false;
    output.append(buffer, static_cast<std::size_t>(out - buffer));
    return true;
}

iconv_t toCp932() {
    // iconv_open takes the target first, then the source. A failed open is kept too, so each later
    // call returns false.
    static iconv_t cd = iconv_open("CP932", "UTF-8");
    return cd;
}

iconv_t fromCp932() {
    static iconv_t cd = iconv_open("UTF-8", "CP932");
    return cd;
}

}  // namespace

bool encodeCp932(const std::string& utf8, std::string& cp932) { return convert(toCp932(), utf8, cp932); }

bool decodeCp932(const std::string& cp932, std::string& utf8) { return convert(fromCp932(), cp932, utf8); }

}  // namespace platform
