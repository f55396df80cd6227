#pragma once
// The game's code page. Names are typed, kept and stored as CP932 (Shift-JIS) bytes, as the
// ranking file has always held them; they become UTF-8 only to be drawn.

#include "platform/platform.h"

#include <string>

namespace platform {

// The CP932 bytes of one character given as UTF-8, or an empty string when CP932 has no code
// for it (or the UTF-8 is malformed).
std::string cp932FromUtf8(const std::string& utf8Character);

// UTF-8 for drawing: utf8FromCp932(), which the game calls too, is declared in platform.h.

// Bytes taken by the character whose first byte is `lead`: 2 for a Shift-JIS lead byte, else 1.
int cp932CharacterBytes(unsigned char lead);

// The converters behind these (iconv on the desktop, a table in the web page): the whole input
// converted, or false when any of it has no counterpart.
bool encodeCp932(const std::string& utf8, std::string& cp932);
bool decodeCp932(const std::string& cp932, std::string& utf8);

}  // namespace platform
