// UTF-8 as every reader of it takes it, and untrusted text as every message shows it.
#include "platform/text/quoted_text.h"
#include "platform/text/utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Utf8, OnlyTheShortestFormOfARealCodePointIsRead) {
    const struct {
        std::string bytes;
        std::size_t length;
        char32_t codePoint;
    } cases[] = {
        {"A", 1, U'A'},
        {"\xC2\x80", 2, 0x80},
        {"\xDF\xBF", 2, 0x7FF},
        {"\xE3\x81\x82", 3, U'あ'},
        {"\xED\x9F\xBF", 3, 0xD7FF},
        {"\xEE\x80\x80", 3, 0xE000},
        {"\xF0\x90\x80\x80", 4, 0x10000},
        {"\xF4\x8F\xBF\xBF", 4, 0x10FFFF},
        {"\xC1\x81", 0, 0},          // 'A' spelt long
        {"\xC0\x80", 0, 0},          // NUL spelt long
        {"\xE0\x9F\xBF", 0, 0},      // U+07FF in three bytes
        {"\xF0\x8F\xBF\xBF", 0, 0},  // U+FFFF in four bytes
        {"\xED\xA0\x80", 0, 0},      // the first surrogate half
        {"\xED\xBF\xBF", 0, 0},      // the last one
        {"\xF4\x90\x80\x80", 0, 0},  // U+110000
        {"\xF5\x80\x80\x80", 0, 0},
        {"\xFF", 0, 0},
        {"\x80", 0, 0},          // a continuation alone
        {"\xE3\x81", 0, 0},      // cut short
        {"\xE3\x41\x82", 0, 0},  // a bad continuation
    };
    for (const auto& c : cases) {
        char32_t codePoint = 0;
        EXPECT_EQ(platform::decodeUtf8(c.bytes, 0, codePoint), c.length) << testing::PrintToString(c.bytes);
        if (c.length > 0) {
            EXPECT_EQ(codePoint, c.codePoint) << testing::PrintToString(c.bytes);
        }
    }
}

TEST(QuotedText, ControlsAndMalformedBytesAreShownAsHexAndTheRestAsItIs) {
    EXPECT_EQ(platform::printableText("な\x1b[2J\x7f\xC2\x9B\xC1\x81\xFF!"),
              "な\\x1B[2J\\x7F\\xC2\\x9B\\xC1\\x81\\xFF!");
    EXPECT_EQ(platform::quotedText("jump"), "'jump'");
    EXPECT_EQ(platform::quotedText(std::string(100, 'x')), "'" + std::string(80, 'x') + "'...");
    // Cut between characters, never inside one.
    EXPECT_EQ(platform::quotedText("abあい", 4), "'ab'...");
    EXPECT_EQ(platform::quotedText("abあい", 5), "'abあ'...");
    EXPECT_EQ(platform::printableText("a\x01"
                                      "b",
                                      2),
              "a\\x01...");
}

}  // namespace
