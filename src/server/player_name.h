#pragma once
// Names on the board: the game keeps them as CP932 bytes, the API speaks UTF-8.

#include <string>

namespace server {

// The longest name the game's entry field takes, in CP932 bytes.
constexpr std::size_t kNameBytes = 18;

// Why `utf8` cannot be a name on the board, or an empty string when it can: it must be valid
// UTF-8 that converts to CP932 whole, at most kNameBytes bytes once converted, not empty, and
// free of control and bidirectional-override characters.
std::string nameProblem(const std::string& utf8);

// The CP932 bytes of a record as UTF-8; false when they are not valid CP932.
bool cp932ToUtf8(const std::string& cp932, std::string& utf8);
// UTF-8 as CP932; false when some character has no CP932 form.
bool utf8ToCp932(const std::string& utf8, std::string& cp932);

}  // namespace server
