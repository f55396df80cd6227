#pragma once
// Text from outside (a file, a journal, a path, a client) as a message shows it: one set of
// rules for every message, so no message can be cut short, garble the terminal or be spelled
// two ways.

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

// `text` with every byte a terminal would act on written as \xNN: the C0 controls, DEL, the C1
// controls and each byte of malformed UTF-8 (decodeUtf8's rules). The rest is kept as it is.
// At most `mostBytes` bytes of `text` are shown (cut between characters), then "...".
std::string printableText(const std::string& text, std::size_t mostBytes = SIZE_MAX);

// printableText of at most `mostBytes` bytes of `text` (cut between characters), in single
// quotes, with "..." after them when some was left out.
std::string quotedText(const std::string& text, std::size_t mostBytes = 80);

}  // namespace platform
