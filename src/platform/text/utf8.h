#pragma once
// UTF-8, the text the game draws and the desktop and the browser type: one decoder and one
// encoder for every reader and writer of it.

#include <cstddef>
#include <string>

namespace platform {

// The length of the UTF-8 sequence starting at `i` and its code point in `codePoint`; 0 when
// it is malformed: a bad lead or continuation byte, a sequence cut short, an overlong form
// ("\xC1\x81" is not "A"), a surrogate half or a value past U+10FFFF.
std::size_t decodeUtf8(const std::string& text, std::size_t i, char32_t& codePoint);

// Appends the UTF-8 of `codePoint` to `out`.
void appendUtf8(std::string& out, char32_t codePoint);

}  // namespace platform
