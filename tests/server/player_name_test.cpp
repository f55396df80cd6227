// Names as the board takes them: what the game can store, shown as it reads.

#include "server/player_name.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Names go through nameProblem, which answers with an empty string for a name it takes and with a
// reason otherwise, and through the conversions between UTF-8 and CP932. Length is measured in
// CP932 bytes, at most 18, not in characters or UTF-8 bytes. Nine double-byte characters therefore
// just fit, while a half-width kana costs one byte.
TEST(PlayerName, TakesWhatTheGameStores) {
    for (const char* name : {"Ann", "NoName", "なまえ", "ｱｲｳｴｵ", "九文字の名前です。", "a b-c_d.e!?"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(server::nameProblem(name), "");
    }
}

TEST(PlayerName, RefusesWhatItCannotStoreOrWouldShowFalsely) {
    struct Case {
        std::string name;
        const char* reason;
    };
    const Case cases[] = {
        {"", "empty"},
        {"123456789012345678", ""},  // 18 bytes: the most
        {"1234567890123456789", "19 bytes, more than the game's 18"},
        {"十文字の名前ですよね", "20 bytes"},  // 10 double-byte characters
        {"Ann\x01", "control character"},
        {"Ann\n", "control character"},
        {"Ann\xc2\x85", "control character"},  // NEL
        {"Ann\xe2\x80\xae"
         "evil",
         "bidirectional"},                   // RIGHT-TO-LEFT OVERRIDE
        {"\xe2\x81\xa6x", "bidirectional"},  // LEFT-TO-RIGHT ISOLATE
        {"Ann\xff", "not valid UTF-8"},
        {"\xc0\xae", "not valid UTF-8"},          // overlong
        {"\xed\xa0\x80", "not valid UTF-8"},      // a surrogate
        {"\xf4\x90\x80\x80", "not valid UTF-8"},  // past U+10FFFF
        {"An\xe3\x81", "not valid UTF-8"},        // cut off
        {"😀", "cannot store"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string problem = server::nameProblem(c.name);
        if (std::string(c.reason).empty()) EXPECT_EQ(problem, "");
        else EXPECT_NE(problem.find(c.reason), std::string::npos) << problem;
    }
}

TEST(PlayerName, Cp932RoundTrips) {
    std::string cp932, back;
    ASSERT_TRUE(server::utf8ToCp932("なまえ", cp932));
    // Two bytes for each of the three characters.
    EXPECT_EQ(cp932, "\x82\xc8\x82\xdc\x82\xa6");
    ASSERT_TRUE(server::cp932ToUtf8(cp932, back));
    EXPECT_EQ(back, "なまえ");
    EXPECT_FALSE(server::cp932ToUtf8("\x82", back));  // a lead byte alone
}

}  // namespace
