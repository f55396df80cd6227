#pragma once
// The player's key as text: how one typed or pasted in is read, how the options show it, and
// what a journal keeps of a key being typed (its shape, never its digits).

#include <string>

namespace platform {

// A key typed or pasted in: its 32 to 64 hex digits, spaces, hyphens and case set aside; empty
// when it is not a key.
std::string keyOfTyped(const std::string& typed);
// `key` in groups of 8 digits, for reading it out and copying it by hand.
std::string groupedKey(const std::string& key);
// What a journal keeps of text typed into a secret field: each hex digit as 0, a space or a
// hyphen as itself, any other visible ASCII letter as x, the rest (which the field never takes)
// left out. keyOfTyped() judges the shape as it judges the text.
std::string keyShape(const std::string& utf8);

}  // namespace platform
