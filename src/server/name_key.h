#pragma once
// When two names on the board are the same name: the one folding the board's find and the
// names' owners both compare by.

#include <string>

namespace server {

// The form of the UTF-8 name `utf8` that every name which looks the same folds to: full-width
// and half-width forms to one width (half-width katakana to full-width, its voiced marks joined
// to the kana before them), CP932's look-alike pairs to one (¥ ￥ and \, ‾ ￣ and ~, − and -,
// ― and —, ‖ and ∥), the Roman numerals Ⅰ..Ⅻ to their letters, Greek and Cyrillic letters that
// look Latin to the Latin letter, every case to lower case, and spaces (also U+3000) trimmed
// around and run together inside. Text that is not UTF-8 is its own form.
std::string nameKey(const std::string& utf8);

}  // namespace server
