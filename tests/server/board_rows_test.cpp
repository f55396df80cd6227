// The board's rows kept in memory: a page written from them is the very bytes the entries' JSON
// makes, and a store reading from its kept rows answers what a store just opened on the same
// file answers, after records are accepted and the board is pruned.

#include "accepted_record.h"
#include "server/board_rows.h"
#include "server/board_store.h"
#include "store_folder.h"
#include "server/iso_week.h"
#include "server/player_pages.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

std::string plainPage(const server::BoardPage& page) {
    json entries = json::array();
    for (const server::BoardEntry& e : page.entries) entries.push_back(server::boardEntryJson(e));
    return json{{"total", page.total}, {"entries", entries}}.dump();
}

TEST(BoardRows, APageFromKeptTextsIsTheBytesOfItsJson) {
    const std::vector<server::BoardEntry> cases = {
        {1, "Plain", 3, 1200, 40, "0123456789abcdef0123456789abcdef", 1798902573020, true, "", nullptr},
        {2, "quote\" back\\ tab\t ctl\x01", 1, 0, 0, "ab", 0, false, "", nullptr},
        {3, "\xe3\x83\x88\xe3\x83\xab", 99, 2147483647, 5, "ff", 1, true,
         R"({"record":"x","rank":7,"zeta":[1,2.5,"s"],"alpha":null})", nullptr},
        {10000000, "bad figures", 2, 5, 1, "ee", 2, false, "{not json", nullptr},
    };
    server::BoardRows rows;
    server::BoardPage kept, plain;
    kept.total = plain.total = 123456789;
    long long seq = 0;
    for (const server::BoardEntry& e : cases) {
        auto row = rows.keep(++seq, e);
        server::BoardEntry entry = row->entry;
        entry.rank = e.rank;
        entry.text = std::shared_ptr<const server::EntryText>(row, &row->text);
        ASSERT_FALSE(entry.text->empty()) << e.name;
        kept.entries.push_back(entry);
        plain.entries.push_back(e);
    }
    EXPECT_EQ(server::pageText(kept), plainPage(plain));
    // Entries without a kept text are written whole, and an empty page too.
    EXPECT_EQ(server::pageText(plain), plainPage(plain));
    EXPECT_EQ(server::pageText(server::BoardPage{}), plainPage(server::BoardPage{}));
}

TEST(BoardRows, AFullCacheLetsRowsGoAndKeepsTheRestRight) {
    server::BoardRows rows(4);
    for (long long seq = 1; seq <= 10; ++seq)
        rows.keep(seq, server::BoardEntry{0, "N" + std::to_string(seq), 1, seq, 0, "r", 0, false, "", nullptr});
    EXPECT_LE(rows.size(), 4u);
    std::vector<long long> all{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    int found = 0;
    const auto kept = rows.find(all);
    for (std::size_t k = 0; k < all.size(); ++k)
        if (kept[k]) {
            ++found;
            EXPECT_EQ(kept[k]->entry.name, "N" + std::to_string(all[k]));
        }
    EXPECT_EQ(found, static_cast<int>(rows.size()));
    EXPECT_TRUE(kept[9]);  // the last one kept is there
}

class BoardRowsStoreTest : public servertest::StoreFolderTest {
protected:
    void SetUp() override {
        StoreFolderTest::SetUp();
        store_ = open();
    }
    // Shared: a second store reads the same file with nothing kept yet.
    std::unique_ptr<server::BoardStore> open() {
        return std::make_unique<server::BoardStore>((folder_ / "board.sqlite3").string(), "", 4, true);
    }
    void accept(const std::string& name, long long points, long long at) {
        char id[33];
        std::snprintf(id, sizeof id, "%032x", ++ids_);
        test_support::acceptRecord(*store_, id, {name, 1, points, 0}, at,
                                   R"({"shots":)" + std::to_string(points) + "}");
    }
    // Every way of reading the board, as the API writes it.
    std::vector<std::string> readings(server::BoardStore& store, const std::string& week) {
        std::vector<std::string> out;
        for (server::Board board : {server::Board::AllTime, server::Board::Week}) {
            out.push_back(server::pageText(store.board(board, week, 0, 100)));
            out.push_back(server::pageText(store.board(board, week, 2, 3)));
            out.push_back(server::pageText(store.byName(board, week, "Ann", 100)));
            out.push_back(server::pageText(store.byName(board, week, "Bob", 2, 1)));
        }
        return out;
    }

    int ids_ = 0;
};

TEST_F(BoardRowsStoreTest, KeptRowsFollowAcceptedRecordsAndPruning) {
    const long long now = server::nowMs();
    const std::string week = server::isoWeek(now);
    for (int k = 0; k < 6; ++k) accept(k % 2 ? "Ann" : "Bob", 100 * (k % 3), now);
    readings(*store_, week);  // every row kept
    // New records above, among and below the kept ones shift their ranks.
    accept("Ann", 1000, now);
    accept("Bob", 100, now);
    accept("Ann", 0, now);
    EXPECT_EQ(readings(*store_, week), readings(*open(), week));
    // Pruning a refused submission leaves the board as it was.
    addRefusedSubmission("Ann", now);
    EXPECT_GE(store_->prune(now + 31 * 86400000LL), 1);
    accept("Bob", 2000, now);
    const std::vector<std::string> kept = readings(*store_, week);
    EXPECT_EQ(kept, readings(*open(), week));
    EXPECT_NE(kept[0].find(R"("name":"Bob","points":2000,"rank":1,)"), std::string::npos) << kept[0];
}

// The pages written from memory alone (as the server's loop answers them) are the bytes of the
// pages read the usual way, and the first page kept ready is written again once a record comes.
TEST_F(BoardRowsStoreTest, PagesFromMemoryAreThePagesReadTheUsualWay) {
    const long long now = server::nowMs();
    const std::string week = server::isoWeek(now);
    for (int k = 0; k < 7; ++k) accept(k % 2 ? "Ann" : "Bob", 100 * (k % 3), now);
    store_->followRanks();
    auto check = [&](const char* when) {
        std::string text;
        for (auto [offset, limit] : {std::pair{0LL, 100LL}, {2, 3}, {6, 5}, {50, 10}}) {
            ASSERT_TRUE(store_->boardText(server::Board::AllTime, week, offset, limit, text)) << when;
            EXPECT_EQ(text, server::pageText(store_->board(server::Board::AllTime, week, offset, limit))) << when;
        }
        for (auto [name, offset] : {std::pair{"Ann", 0LL}, {"bob", 1}, {"Nobody", 0}}) {
            ASSERT_TRUE(store_->byNameText(server::Board::AllTime, name, 100, offset, text)) << when;
            EXPECT_EQ(text, server::pageText(store_->byName(server::Board::AllTime, week, name, 100, offset))) << when;
        }
        char id[33];
        std::snprintf(id, sizeof id, "%032x", 3);
        ASSERT_TRUE(store_->aroundText(server::Board::AllTime, week, id, 2, text)) << when;
        EXPECT_EQ(text, server::pageText(*store_->around(server::Board::AllTime, week, id, 2))) << when;
        // A record the index does not hold is left to the database.
        EXPECT_FALSE(store_->aroundText(server::Board::AllTime, week, std::string(32, 'e'), 2, text));
    };
    check("at first");
    check("again, the first page kept");
    accept("Cy", 5000, now);                            // first now: every page shifts
    store_->board(server::Board::AllTime, week, 0, 1);  // the index takes it in
    check("after a new first");
    std::string top;
    ASSERT_TRUE(store_->boardText(server::Board::AllTime, week, 0, 100, top));
    EXPECT_NE(top.find(R"("name":"Cy","points":5000,"rank":1,)"), std::string::npos) << top;
}

}  // namespace
