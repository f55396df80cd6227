/*
 * Makes outside text fit to show in a message. Both public functions clamp the limit to the text's
 * size, let one helper escape and copy, and add dots when it stopped short of the end.
 */
#include "platform/text/quoted_text.h"

#include "platform/text/utf8.h"

#include <cstdio>

namespace platform {
namespace {

bool isControl(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

// Appends the part of `text` below `end`; returns where it stopped (a character never split).
std::size_t appendPrintable(std::string& out, const std::string& text, std::size_t end) {
    std::size_t i = 0;
    while (i < end) {
        char32_t codePoint = 0;
        // Decoding sees the whole text, not just the part below end, so a character crossing the
        // limit is recognised and left out rather than escaped as malformed.
        std::size_t length = decodeUtf8(text, i, codePoint);
        if (length > 0 && !isControl(codePoint)) {
            if (i + length > end) break;
            out.append(text, i, length);
            i += length;
            continue;
        }
        // Length 0 means malformed UTF-8: one byte is escaped and decoding resumes at the next. A
        // C1 control such as U+0085 has length 2 and becomes \xC2\x85.
        if (length == 0) length = 1;
        if (i + length > end) break;
        for (std::size_t k = 0; k < length; ++k) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", static_cast<unsigned char>(text[i + k]));
            out += hex;
        }
        i += length;
    }
    return i;
}

}  // namespace

std::string printableText(const std::string& text, std::size_t mostBytes) {
    std::string out;
    if (appendPrintable(out, text, text.size() < mostBytes ? text.size() : mostBytes) < text.size()) out += "...";
    return out;
}

std::string quotedText(const std::string& text, std::size_t mostBytes) {
    std::string out = "'";
    const std::size_t shown = appendPrintable(out, text, text.size() < mostBytes ? text.size() : mostBytes);
    out += "'";
    // The dots stand outside the quotes, so they cannot be taken for part of the text.
    if (shown < text.size()) out += "...";
    return out;
}

}  // namespace platform
