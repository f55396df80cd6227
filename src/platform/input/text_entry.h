#pragma once
// What a back end hands the active text-entry field (text_entry.cpp).

#include <string>

namespace platform {

// Typed text goes to the active text-entry field.
void deliverTypedText(const std::string& utf8);
// Text still being composed in the desktop's input method (shown after the field's text until
// it is committed through deliverTypedText or dropped with an empty string).
void deliverComposition(const std::string& utf8);
// Keys that edit the active field (Return, Back, Tab, Escape), as scan codes.
void deliverEditKey(int scanCode);
// What a journal keeps of typed text: the text, or only its shape (player_key_text.h) while a
// secret field listens.
std::string journalledTyping(const std::string& utf8);
// Whether a press of the key changes the active field (so a journal must keep every press).
bool editsText(int scanCode);

}  // namespace platform
