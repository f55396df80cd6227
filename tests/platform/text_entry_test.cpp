#include "platform/host/backend.h"
#include "platform/text/cp932.h"
#include "platform/headless/headless_backend.h"
#include "platform/platform.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace {

// One name field, active, as the result screen makes it; deleted afterwards so that the next
// test starts with a free pool.
class NameField : public testing::Test {
protected:
    void SetUp() override {
        field = platform::createTextEntry(18);
        ASSERT_GT(field, 0);
        platform::activateTextEntry(field);
    }
    void TearDown() override { platform::deleteTextEntry(field); }
    std::string text() const { return platform::textEntryText(field); }
    int field = -1;
};

TEST_F(NameField, TakesTypedTextAsCp932Bytes) {
    struct Case {
        const char* typed;
        std::string stored;
    } cases[] = {
        {"Ace 9", "Ace 9"},
        {"トルメリカ", "\x83\x67\x83\x8B\x83\x81\x83\x8A\x83\x4A"},
        {"ｱｲ", "\xB1\xB2"},                  // half-width katakana take one byte each
        {"，／", "\x81\x43\x81\x5E"},        // full-width comma and slash are safe in the file
        {"a,b/c\td\ne\rf\x7Fg", "abcdefg"},  // the file's separators and control characters
        {"x\xC2\x85y", "xy"},                // a C1 control character
        {"😀漢", "\x8A\xBF"},                 // no CP932 code for the emoji
        {"\xC3(ok\xE3\x81", "(ok"},          // malformed UTF-8 is dropped, not guessed at
        {"\xC2\xA5", "\x5C"},                // the yen sign is CP932's 0x5C
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        while (!text().empty()) platform::deliverEditKey(platform::key::Back);
        platform::deliverTypedText(c.typed);
        EXPECT_EQ(text(), c.stored);
    }
}

TEST_F(NameField, InputMethodTextCountsOnlyOnceCommitted) {
    platform::deliverComposition("なま");
    EXPECT_EQ(text(), "");
    platform::deliverTypedText("生");
    platform::deliverComposition("");
    EXPECT_EQ(text(), "\x90\xB6");
}

TEST_F(NameField, HoldsAtMostEighteenBytesWithDoubleByteCharactersCountingTwo) {
    platform::deliverTypedText("漢字漢字漢字漢字");  // 16 bytes
    platform::deliverTypedText("A");
    platform::deliverTypedText("字");  // would make 19
    EXPECT_EQ(text().size(), 17u);
    platform::deliverTypedText("BC");  // B fits, C does not
    EXPECT_EQ(text().size(), 18u);
    EXPECT_EQ(text().substr(16), "AB");
}

TEST_F(NameField, BackspaceRemovesWholeCharacters) {
    platform::deliverTypedText("aト");
    platform::deliverEditKey(platform::key::Back);
    EXPECT_EQ(text(), "a");
    platform::deliverTypedText("\\");  // a trail-byte value standing alone stays one character
    platform::deliverEditKey(platform::key::Back);
    EXPECT_EQ(text(), "a");
    platform::deliverEditKey(platform::key::Back);
    platform::deliverEditKey(platform::key::Back);  // on an empty field: nothing happens
    EXPECT_EQ(text(), "");
}

// Lead bytes at both ends of both lead-byte ranges: Backspace takes the whole character.
TEST_F(NameField, BackspaceRemovesADoubleByteCharacterWhateverItsLeadByte) {
    const std::pair<const char*, std::string> cases[] = {
        {"。", "\x81\x42"}, {"檗", "\x9F\x40"}, {"漾", "\xE0\x40"}, {"髜", "\xFC\x40"}};
    for (const auto& [typed, bytes] : cases) {
        SCOPED_TRACE(typed);
        while (!text().empty()) platform::deliverEditKey(platform::key::Back);
        platform::deliverTypedText("a");
        platform::deliverTypedText(typed);
        ASSERT_EQ(text(), "a" + bytes);
        platform::deliverEditKey(platform::key::Back);
        EXPECT_EQ(text(), "a");
    }
}

TEST_F(NameField, EnterEndsTheEntryEscapeDoesNotAndActivatingResumesIt) {
    platform::deliverTypedText("ab");
    platform::deliverEditKey(platform::key::Escape);
    platform::deliverTypedText("c");
    EXPECT_EQ(text(), "abc");

    platform::deliverEditKey(platform::key::Return);
    platform::deliverTypedText("d");
    platform::deliverEditKey(platform::key::Back);
    EXPECT_EQ(text(), "abc") << "an ended entry takes no keys";

    platform::activateTextEntry(field);
    platform::deliverTypedText("d");
    EXPECT_EQ(text(), "abcd");
}

TEST_F(NameField, KeystrokesReachOnlyTheActiveField) {
    int other = platform::createTextEntry(18);
    ASSERT_GT(other, 0);
    platform::deliverTypedText("one");
    platform::activateTextEntry(other);
    platform::deliverTypedText("two");
    EXPECT_EQ(text(), "one");
    EXPECT_EQ(platform::textEntryText(other), "two");
    platform::deleteTextEntry(other);
    platform::deliverTypedText("three");  // the deleted field was the active one
    EXPECT_EQ(text(), "one");
    EXPECT_EQ(platform::textEntryText(other), "");
}

TEST(TextEntryHandles, InvalidOrDeletedHandlesAreIgnoredAndThePoolIsBounded) {
    for (int bad : {0, -1, 999}) {
        platform::activateTextEntry(bad);
        platform::drawTextEntry(bad, 0, 0);
        platform::deleteTextEntry(bad);
        EXPECT_EQ(platform::textEntryText(bad), "");
    }
    EXPECT_EQ(platform::createTextEntry(0), -1);
    std::vector<int> made;
    for (int entry = platform::createTextEntry(8); entry > 0; entry = platform::createTextEntry(8))
        made.push_back(entry);
    EXPECT_GE(made.size(), 1u);
    EXPECT_LE(made.size(), 16u);
    platform::deleteTextEntry(made.front());
    int again = platform::createTextEntry(8);
    EXPECT_EQ(again, made.front()) << "a freed slot is taken again";
    for (int entry : made) platform::deleteTextEntry(entry);
}

// The runner's scripted typing and keys reach the field the way the window's events do.
TEST(TextEntryScripted, ScriptTypesEditsAndEndsTheEntry) {
    using platform::ScriptEvent;
    auto typed = [](long long frame, const char* text) {
        ScriptEvent e;
        e.frame = frame;
        e.kind = ScriptEvent::Text;
        e.text = text;
        return e;
    };
    auto pressed = [](long long frame, int code) {
        ScriptEvent e;
        e.frame = frame;
        e.kind = ScriptEvent::Key;
        e.code = code;
        e.down = true;
        return e;
    };
    platform::HeadlessOptions options;
    options.script = {
        typed(0, "Nam"), typed(0, "e,"), pressed(1, platform::key::Back), pressed(2, platform::key::Return),
        typed(3, "X"),   typed(4, "!")};
    platform::useHeadless(options);
    ASSERT_EQ(platform::init(platform::kScreenWidth, platform::kScreenHeight, "test"), 0);
    int field = platform::createTextEntry(18);
    platform::activateTextEntry(field);
    std::vector<std::string> seen;
    for (int frame = 0; frame <= 4; ++frame) {
        if (frame == 4) platform::activateTextEntry(field);  // as Tab does on the result screen
        ASSERT_EQ(platform::processMessages(), 0);
        seen.push_back(platform::textEntryText(field));
    }
    platform::deleteTextEntry(field);
    platform::shutdown();
    platform::useHeadless({});
    EXPECT_EQ(seen, (std::vector<std::string>{"Name", "Nam", "Nam", "Nam", "Nam!"}));
}

TEST(Cp932, ConvertsForDrawingAndMarksBadBytes) {
    EXPECT_EQ(platform::utf8FromCp932("\x83\x67\x83\x8B NoName"), "トル NoName");
    EXPECT_EQ(platform::utf8FromCp932("A\xFF"
                                      "B\x83"),
              "A\xEF\xBF\xBD"
              "B\xEF\xBF\xBD");
    EXPECT_EQ(platform::cp932FromUtf8("メ"), "\x83\x81");
    EXPECT_EQ(platform::cp932FromUtf8("😀"), "");
}

}  // namespace
