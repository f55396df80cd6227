// The texts' catalogue: which language a locale or a browser asks for, reading msgfmt's .mo,
// and what tr() gives in either language.

#include "platform/desktop/settings_file.h"
#include "platform/platform.h"
#include "platform/text/catalogue.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace {

using platform::Language;

// Made by the build, not by this test: the English texts below are looked up in the real
// catalogue.
const std::string kBuiltCatalogue = std::string(TORUMERIKA_BINARY_DIR) + "/locale/en/LC_MESSAGES/torumerika.mo";

// A .mo of the given entries, in either byte order, laid out as msgfmt lays it out.
std::string catalogueOf(const std::vector<std::pair<std::string, std::string>>& texts, bool bigEndian) {
    // Appends 32 bits byte by byte, whatever the machine's own order: 28 goes out as 1C 00 00 00,
    // or as 00 00 00 1C when bigEndian.
    auto word = [&](std::string& out, std::uint32_t w) {
        for (int i = 0; i < 4; ++i) {
            const int shift = bigEndian ? 24 - 8 * i : 8 * i;
            out.push_back(static_cast<char>((w >> shift) & 0xFF));
        }
    };
    const auto n = static_cast<std::uint32_t>(texts.size());
    std::string head, ids, strs, data;
    // Where the next string will lie, counted from the start of the file. The strings follow a
    // header of 28 bytes and two tables with 8 bytes for each entry, so three entries put the
    // first string at 28 + 48 = 76.
    std::uint32_t at = 28 + 16 * n;
    for (const auto& [id, text] : texts) {
        // The length leaves out the closing zero byte while the offset steps over it: an empty
        // first id has length 0 at 76, and the second id starts at 77.
        word(ids, static_cast<std::uint32_t>(id.size()));
        word(ids, at);
        data += id + '\0';
        at += static_cast<std::uint32_t>(id.size() + 1);
    }
    // A second pass, because every id comes before the first translation; `at` runs on from where
    // the ids ended.
    for (const auto& [id, text] : texts) {
        word(strs, static_cast<std::uint32_t>(text.size()));
        word(strs, at);
        data += text + '\0';
        at += static_cast<std::uint32_t>(text.size() + 1);
    }
    // The header: magic number, revision, number of entries, where the two tables start (28 and,
    // for three entries, 52), and an empty hash table. The magic goes through `word` too, so its
    // byte order tells a reader the order of the rest.
    for (std::uint32_t w : {0x950412deu, 0u, n, 28u, 28 + 8 * n, 0u, 0u}) word(head, w);
    // The offsets above hold only for this order of the parts.
    return head + ids + strs + data;
}

// The variables are asked in the order LC_ALL, LC_MESSAGES, LANG, and the first that is neither
// null nor empty settles it alone: a Japanese LC_ALL is not overruled by an English LANG. The
// language must be exactly "en", ending there or at a mark such as '_' or '@'.
TEST(Catalogue, TheLocaleAsksForEnglishOnlyByNameAndTheFirstVariableSetDecides) {
    struct Case {
        const char *lcAll, *lcMessages, *lang;
        Language want;
    };
    const Case cases[] = {
        {nullptr, nullptr, nullptr, Language::Japanese},  // no locale at all
        {nullptr, nullptr, "C", Language::Japanese},
        {nullptr, nullptr, "POSIX", Language::Japanese},
        {nullptr, nullptr, "C.UTF-8", Language::Japanese},
        {nullptr, nullptr, "en_US.UTF-8", Language::English},
        {nullptr, nullptr, "en", Language::English},
        {nullptr, nullptr, "en@quot", Language::English},
        {nullptr, nullptr, "eng_XX", Language::Japanese},  // not "en"
        {nullptr, nullptr, "fr_FR.UTF-8", Language::Japanese},
        {nullptr, "en_GB.UTF-8", "ja_JP.UTF-8", Language::English},
        {"", "", "en_US.UTF-8", Language::English},         // empty ones are not set
        {"C", nullptr, "en_US.UTF-8", Language::Japanese},  // LC_ALL wins, even as C
        {"ja_JP.UTF-8", "en_US.UTF-8", "en_US.UTF-8", Language::Japanese},
        {"en_US.UTF-8", "ja_JP.UTF-8", "C", Language::English},
    };
    // A null pointer must not be streamed as text, hence the "-" for an unset variable.
    for (const Case& c : cases)
        EXPECT_EQ(platform::languageOfLocale(c.lcAll, c.lcMessages, c.lang), c.want)
            << (c.lcAll ? c.lcAll : "-") << " " << (c.lcMessages ? c.lcMessages : "-") << " "
            << (c.lang ? c.lang : "-");
}

// The list is taken from left to right and other languages are passed over: "fr-FR,en-GB" gives
// English. With neither of the two in it, Japanese remains.
TEST(Catalogue, TheBrowsersFirstOfJapaneseAndEnglishDecides) {
    const std::pair<const char*, Language> cases[] = {
        {"en-US,ja", Language::English},    {"ja,en-US", Language::Japanese},
        {"fr-FR,en-GB", Language::English}, {"de,fr", Language::Japanese},
        {"", Language::Japanese},           {"EN-us", Language::Japanese},  // the browser writes lower case
        {"ja-JP", Language::Japanese},
    };
    for (const auto& [languages, want] : cases) EXPECT_EQ(platform::languageOfBrowser(languages), want) << languages;
}

// Three entries go in and two come out: the one with the empty id holds the file's own header, not
// a text of the game.
TEST(Catalogue, ACatalogueReadsInEitherByteOrderAndAnythingElseIsRefusedWhole) {
    const std::vector<std::pair<std::string, std::string>> texts = {
        {"", "Content-Type: text/plain; charset=UTF-8\n"}, {"%d位", "No. %d"}, {"決定", "Confirm"}};
    for (bool bigEndian : {false, true}) {
        std::map<std::string, std::string> read;
        ASSERT_TRUE(platform::readCatalogue(catalogueOf(texts, bigEndian), read)) << bigEndian;
        EXPECT_EQ(read, (std::map<std::string, std::string>{{"%d位", "No. %d"}, {"決定", "Confirm"}}));
    }
    const std::string good = catalogueOf(texts, false);
    std::string badMagic = good;
    // Byte 0 belongs to the magic number, so neither byte order fits any more.
    badMagic[0] = 'x';
    std::string pastTheEnd = good;
    // Byte 8 is the lowest of the entry count in this little-endian file: 3 becomes 127, whose
    // tables alone would need 28 + 16 * 127 = 2060 bytes.
    pastTheEnd[8] = '\x7f';  // more entries than the file holds
    // The last of these loses four bytes, so its final translation runs past the end although
    // header and tables are intact.
    for (const std::string& bad :
         {std::string(), std::string("hello"), badMagic, pastTheEnd, good.substr(0, good.size() - 4)}) {
        // The map starts with an entry of its own to show that a refused file neither empties it
        // nor leaves some of its texts behind.
        std::map<std::string, std::string> read = {{"kept", "as it was"}};
        EXPECT_FALSE(platform::readCatalogue(bad, read));
        EXPECT_EQ(read.size(), 1u);
    }
}

TEST(Catalogue, JapaneseIsTheGamesOwnTextAndEnglishComesFromTheBuiltCatalogue) {
    const char* const source = "Shift + ctrl で決定";
    platform::useLanguage(Language::Japanese, {kBuiltCatalogue});
    EXPECT_EQ(platform::language(), Language::Japanese);
    // This compares the two pointers, where EXPECT_STREQ further down compares the characters.
    EXPECT_EQ(platform::tr(source), source);  // the very same text, not a copy

    // The first path does not exist, so the search has to go on to the second.
    platform::useLanguage(Language::English, {"/nonexistent/torumerika.mo", kBuiltCatalogue});
    EXPECT_EQ(platform::language(), Language::English);
    const std::pair<const char*, const char*> table[] = {
        {"トルメリカ", "Torumerika"}, {"Shift + ctrl で決定", "Shift + Ctrl to confirm"},
        {"%d位", "No. %d"},           {"5回ミスでゲームオーバー", "5 misses and the game is over"},
        {"決定", "Confirm"},          {"read error\n", "read error\n"},  // the log's words, English already, stay
    };
    for (const auto& [japanese, english] : table) EXPECT_STREQ(platform::tr(japanese), english);
    EXPECT_STREQ(platform::tr("not in the catalogue"), "not in the catalogue");

    // No catalogue to be found: the English game still shows every text, in Japanese.
    platform::useLanguage(Language::English, {"/nonexistent/torumerika.mo"});
    // The catalogue loaded above had this text as "No. %d"; getting the Japanese back shows that
    // its entries are gone as well.
    EXPECT_STREQ(platform::tr("%d位"), "%d位");
    // The language belongs to the whole process, so it is put back for the tests that follow.
    platform::useLanguage(Language::Japanese, {});
}

TEST(Catalogue, TheSettingsNameTheLanguageInThreeWordsAndRefuseAnyOther) {
    const std::pair<const char*, platform::LanguageChoice> cases[] = {
        {"auto", platform::LanguageChoice::Auto},
        {"ja", platform::LanguageChoice::Japanese},
        {"en", platform::LanguageChoice::English},
    };
    EXPECT_EQ(platform::Settings{}.language, platform::LanguageChoice::Auto);
    for (const auto& [word, want] : cases) {
        std::vector<std::string> warnings;
        const platform::Settings s = platform::parseSettings(std::string("language = ") + word, warnings);
        EXPECT_TRUE(warnings.empty()) << word;
        EXPECT_EQ(s.language, want) << word;
        // The line breaks on both sides make it a whole line, so a longer word that merely begins
        // with "en" would not pass.
        EXPECT_NE(platform::formatSettings(s).find(std::string("\nlanguage = ") + word + "\n"), std::string::npos);
    }
    std::vector<std::string> warnings;
    const platform::Settings s = platform::parseSettings("language = fr\n", warnings);
    // Has to stop the test on failure, as warnings[0] is read next.
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("'language' cannot be 'fr'"), std::string::npos) << warnings[0];
    // The refused word leaves the default in place.
    EXPECT_EQ(s.language, platform::LanguageChoice::Auto);
}

}  // namespace

namespace {

// A language changed during the run (the options screen writes the settings) is used at once,
// auto still following the place the back end read at start.
TEST(Catalogue, AChangedSettingTurnsTheTextsAtOnce) {
    platform::useSettingsFile("");  // the defaults, never written
    // English is what the place asks for, and it is kept for later: Auto comes back to it below.
    platform::chooseLanguage(platform::LanguageChoice::Auto, Language::English);
    platform::Settings s = platform::settings();
    s.language = platform::LanguageChoice::Japanese;
    platform::changeSettings(s);
    // Nothing but changeSettings was called in between, so the switch is its doing.
    EXPECT_EQ(platform::language(), Language::Japanese);
    // Japanese is in use at this point, so Auto must go back to the remembered place and not keep
    // the current language.
    s.language = platform::LanguageChoice::Auto;
    platform::changeSettings(s);
    EXPECT_EQ(platform::language(), Language::English);  // the place said English
    // No catalogue path is passed in this test, so the English texts must also have been found
    // without one.
    EXPECT_STREQ(platform::tr("決定"), "Confirm");
    platform::useLanguage(Language::Japanese, {});
}

}  // namespace
