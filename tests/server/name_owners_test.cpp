// Names that look the same are one name: on the board's find and for the player who owns it.
// The owner is the first player whose record is ranked under the name; another's game under it
// is refused on arrival when the name is owned by then, and at its verdict when two race.

#include "server/board_store.h"
#include "store_folder.h"
#include "server/iso_week.h"
#include "server/name_key.h"
#include "server/name_owners.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

TEST(NameKey, NamesThatLookTheSameFoldTogetherAndOthersDoNot) {
    struct Case {
        const char* a;
        const char* b;
        bool same;
    };
    const Case cases[] = {
        {"Alice", "alice", true},
        {"Alice", "ＡＬＩＣＥ", true},  // full-width
        {"аlice", "alice", true},       // Cyrillic а
        {"АLICE", "alice", true},       // Cyrillic capital А
        {"ΑLΙCΕ", "alice", true},       // Greek capitals Α Ι Ε
        {"рорсоrn", "popcorn", true},   // Cyrillic р о с
        {"  alice　", "alice", true},   // spaces around, also U+3000
        {"ali  ce", "ali ce", true},    // a run of spaces inside is one
        {"ｶﾞﾝﾏﾝ", "ガンマン", true},    // half-width katakana with its voiced mark
        {"ﾊﾟﾝ", "パン", true},
        {"ｳﾞｨ", "ヴィ", true},
        {"カ゛", "ガ", true},  // a spacing voiced mark joins the kana
        {"がっこう", "か゛っこう", true},
        {"Ⅳ世", "iv世", true},    // NEC's Roman numerals
        {"¥100", "\\100", true},  // CP932's 0x5C shows as a yen sign
        {"￥100", "\\100", true},
        {"a‾b", "a~b", true},
        {"a−b", "a-b", true},
        {"１２３", "123", true},
        {"alice", "alicе2", false},  // one more character
        {"alice", "alise", false},
        {"ガンマン", "カンマン", false},  // the voiced mark tells them apart
        {"ハン", "パン", false},
        {"ｶﾝ", "ガン", false},
        {"η", "h", false},  // η does not look like h, though Η does H
        {"Η", "h", true},
        {"ab", "a b", false},             // a space inside counts
        {"がっこう", "ガッコウ", false},  // hiragana and katakana differ
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " / " + c.b);
        EXPECT_EQ(server::nameKey(c.a) == server::nameKey(c.b), c.same)
            << server::nameKey(c.a) << " / " << server::nameKey(c.b);
    }
    EXPECT_EQ(server::nameKey("  ＡＬＩＣＥ "), "alice");
    EXPECT_EQ(server::nameKey("ab\xff"), "ab\xff");  // not UTF-8: its own form
}

TEST(PlayerKey, OnlyTheFormTheGameMakesIsAKey) {
    EXPECT_TRUE(server::isPlayerKey(std::string(32, 'a')));
    EXPECT_TRUE(server::isPlayerKey(std::string(64, '0')));
    EXPECT_FALSE(server::isPlayerKey(std::string(31, 'a')));
    EXPECT_FALSE(server::isPlayerKey(std::string(65, 'a')));
    EXPECT_FALSE(server::isPlayerKey(std::string(32, 'A')));
    EXPECT_EQ(server::playerDigest("").size(), 0u);
    EXPECT_EQ(server::playerDigest(std::string(32, 'a')).size(), 64u);
    EXPECT_NE(server::playerDigest(std::string(32, 'a')), std::string(32, 'a'));
}

class NameOwnersTest : public servertest::StoreFolderTest {
protected:
    void SetUp() override {
        StoreFolderTest::SetUp();
        store_ = std::make_unique<server::BoardStore>((folder_ / "board.sqlite3").string(), "", 4);
    }
    // A submission from `player` (a digest; empty: none) as it arrives; its status on arrival.
    std::string arrive(const std::string& name, long long points, const std::string& player, std::string* id = nullptr,
                       std::string* reason = nullptr) {
        server::NewSubmission s;
        s.id = next();
        s.journal = "journal " + s.id;
        s.claim = {name, 1, points, 0};
        s.status = "pending";
        s.at = server::nowMs();
        s.player = player;
        const server::Stored stored = store_->addSubmission(s);
        if (id) *id = s.id;
        if (reason) *reason = stored.reason;
        return stored.status;
    }
    // The oldest waiting submission judged genuine; its status then.
    std::string judgeNext() {
        std::optional<server::Job> job = store_->claimJob("w", server::nowMs(), 60000);
        EXPECT_TRUE(job);
        if (!job) return "";
        server::Verdict verdict;
        verdict.accepted = true;
        verdict.record = job->claim;
        verdict.gameDigest = "digest " + job->id;
        EXPECT_TRUE(store_->finishJob(*job, "w", verdict, server::nowMs()));
        return store_->submission(job->id)->status;
    }
    std::string next() {
        char id[33];
        std::snprintf(id, sizeof id, "%032x", ++ids_);
        return id;
    }

    int ids_ = 0;
    const std::string alice_ = server::playerDigest(std::string(32, 'a'));
    const std::string bob_ = server::playerDigest(std::string(32, 'b'));
};

TEST_F(NameOwnersTest, TheFirstRankedPlayerOwnsTheNameInEveryFormThatLooksLikeIt) {
    ASSERT_EQ(arrive("Alice", 100, alice_), "pending");
    ASSERT_EQ(judgeNext(), "accepted");
    std::string reason;
    EXPECT_EQ(arrive("ＡＬＩＣＥ", 200, bob_, nullptr, &reason), "rejected");
    EXPECT_NE(reason.find("belongs to another player"), std::string::npos) << reason;
    EXPECT_EQ(arrive("аlice", 200, "", nullptr, &reason), "rejected");  // no key, Cyrillic а
    EXPECT_NE(reason.find("without that player's key"), std::string::npos) << reason;
    // The owner's own games under any of its forms are ranked, and the find sees them all.
    ASSERT_EQ(arrive(" alice ", 300, alice_), "pending");
    EXPECT_EQ(judgeNext(), "accepted");
    const server::BoardPage found = store_->byName(server::Board::AllTime, "", "ALİCE" + std::string(), 100);
    EXPECT_EQ(found.entries.size(), 0u);  // İ is not I
    EXPECT_EQ(store_->byName(server::Board::AllTime, "", "ａｌｉｃｅ", 100).entries.size(), 2u);
    EXPECT_EQ(store_->namesOf(alice_), (std::vector<std::string>{"Alice"}));
    const server::BoardPage mine = store_->byPlayer(alice_, 100);
    ASSERT_EQ(mine.total, 2);
    EXPECT_EQ(mine.entries[0].points, 300);
    EXPECT_EQ(mine.entries[0].rank, 1);
    EXPECT_EQ(store_->byPlayer(bob_, 100).total, 0);
}

TEST_F(NameOwnersTest, AGameWithoutAKeyTakesNoNameAndTwoRacingForOneNameMakeOneOwner) {
    // Without a key a free name is ranked as before, and stays free.
    ASSERT_EQ(arrive("Carol", 50, ""), "pending");
    EXPECT_EQ(judgeNext(), "accepted");
    // Both arrive while the name is free; the first verdict takes it, the second is refused.
    std::string first, second;
    ASSERT_EQ(arrive("carol", 100, bob_, &first), "pending");
    ASSERT_EQ(arrive("CAROL", 200, alice_, &second), "pending");
    EXPECT_EQ(judgeNext(), "accepted");
    EXPECT_EQ(judgeNext(), "rejected");
    EXPECT_NE(store_->submission(second)->reason.find("belongs to another player"), std::string::npos);
    EXPECT_EQ(store_->namesOf(bob_), (std::vector<std::string>{"carol"}));
    EXPECT_TRUE(store_->namesOf(alice_).empty());
    // The owner's record has its own page, with its rank now.
    EXPECT_EQ(store_->record(first, server::isoWeek(server::nowMs()))->entry.rank, 1);
}

}  // namespace
