// The boards' ranks as the rank index gives them, against a plain count of the records ahead on
// a board full of equal points, and the boards' sizes after accepts, pruning and a restart.

#include "accepted_record.h"
#include "server/board_store.h"
#include "store_folder.h"
#include "server/iso_week.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// One row of the records table. Points decide the order; laterAll or laterWeek, then seq, settle
// ties.
struct Row {
    std::string id, name, week;
    long long points, laterAll, laterWeek, seq;
};

class RankIndexTest : public servertest::StoreFolderTest {
protected:
    // The base fixture is set up first, because open() works with its folder_ and store_.
    void SetUp() override {
        StoreFolderTest::SetUp();
        open();
    }
    // Opens the store on the fixture's database file. Calling it again in mid-test stands for a
    // restart: the file stays, while everything the store held in memory is gone.
    void open() {
        // The old store is closed before the new one is built; a plain assignment would construct
        // the second while the first still had the file open.
        store_.reset();
        // Shared: the test reads the file beside the store, as a plain count.
        store_ = std::make_unique<server::BoardStore>((folder_ / "board.sqlite3").string(), "", 4, true);
    }

    // Adds an accepted record and returns its id. Callers vary only the name, the points and the
    // time, and the time decides which week the record counts for.
    std::string accept(const std::string& name, long long points, long long at) {
        // 32 hex digits and the terminating null. The zero-padded counter makes the first id 31
        // zeros and a 1.
        char id[33];
        std::snprintf(id, sizeof id, "%032x", ++ids_);
        test_support::acceptRecord(*store_, id, {name, 1, points, 0}, at);
        return id;
    }

    // The records as the database holds them.
    std::vector<Row> rows() {
        auto c = server::openSqlite((folder_ / "board.sqlite3").string(), false);
        std::vector<Row> out;
        // The column order here must match r[0] to r[6] below. No row order is asked for, so
        // callers sort the rows themselves.
        for (const server::SqlRow& r : c->run("SELECT id, name, week, points, later_all, later_week, seq FROM records"))
            out.push_back(
                Row{*r[0], *r[1], *r[2], std::stoll(*r[3]), std::stoll(*r[4]), std::stoll(*r[5]), std::stoll(*r[6])});
        return out;
    }
    // 1 + the records on the board ahead of `me`, counted one by one.
    static long long countedRank(const std::vector<Row>& all, const Row& me, const std::string& week) {
        long long ahead = 0;
        for (const Row& r : all) {
            // An empty week means the all-time board, where every record counts and laterAll
            // breaks ties; otherwise only that week's records count, with laterWeek.
            if (!week.empty() && r.week != week) continue;
            const long long rl = week.empty() ? r.laterAll : r.laterWeek,
                            ml = week.empty() ? me.laterAll : me.laterWeek;
            // More points go ahead, then the lower later value, then the higher seq. With 300
            // points and equal later values, seq 5 is ahead of seq 4. A record is never ahead of
            // itself, since every comparison is strict.
            ahead += r.points > me.points || (r.points == me.points && (rl < ml || (rl == ml && r.seq > me.seq)));
        }
        return ahead + 1;
    }

    // Not reset by open(), so ids stay distinct across a restart within a test.
    int ids_ = 0;
};

TEST_F(RankIndexTest, RanksPagesAndSizesAgreeWithAPlainCountOnABoardOfTies) {
    const long long now = server::nowMs();
    // Exactly seven days earlier, so it falls in the ISO week before.
    const long long lastWeek = now - 7 * 86400000LL;
    const std::string week = server::isoWeek(now), oldWeek = server::isoWeek(lastWeek);
    // A fixed seed gives the same points on each run, so a failure can be repeated. Every third
    // record goes to last week: 80 there and 160 in this one.
    std::mt19937 chance(11);
    // Five point values for 240 records over two weeks: nearly every record ties with others.
    for (int k = 0; k < 240; ++k)
        accept("P" + std::to_string(k % 7), 100 * static_cast<long long>(chance() % 5), k % 3 ? now : lastWeek);
    const std::vector<Row> all = rows();
    ASSERT_EQ(all.size(), 240u);

    struct Case {
        const char* what;
        server::Board board;
        std::string week;
    };
    const Case boards[] = {{"all-time", server::Board::AllTime, ""},
                           {"this week", server::Board::Week, week},
                           {"last week", server::Board::Week, oldWeek}};
    for (const Case& b : boards) {
        SCOPED_TRACE(b.what);
        const std::string onlyWeek = b.board == server::Board::Week ? b.week : "";
        std::vector<Row> mine;
        for (const Row& r : all)
            if (onlyWeek.empty() || r.week == onlyWeek) mine.push_back(r);
        // Ranks on one board are distinct as long as seq is, so this order has no ties and mine[k]
        // is the record of rank k + 1.
        std::sort(mine.begin(), mine.end(), [&](const Row& x, const Row& y) {
            return countedRank(all, x, onlyWeek) < countedRank(all, y, onlyWeek);
        });
        const long long total = static_cast<long long>(mine.size());
        // Keeps the page cases meaningful: offset 37 with limit 13 needs 50 records to be a full
        // page.
        ASSERT_GT(total, 50);
        // Pages: the first, one across ties, the last one cut short, one past the end.
        struct PageCase {
            long long offset, limit;
        };
        for (const PageCase& p : {PageCase{0, 100}, PageCase{37, 13}, PageCase{total - 5, 100}, PageCase{total - 1, 1},
                                  PageCase{total, 10}, PageCase{total + 1000, 10}}) {
            SCOPED_TRACE("offset " + std::to_string(p.offset) + " limit " + std::to_string(p.limit));
            const server::BoardPage page = store_->board(b.board, b.week, p.offset, p.limit);
            EXPECT_EQ(page.total, total);
            // With a total of 160, offset 155 and limit 100 leave 5 entries; offset 160 leaves 0,
            // and offset 1160 gives -1000, raised to 0.
            const long long expected = std::max(0LL, std::min(p.limit, total - p.offset));
            // Stops here on a wrong size, because the loop below indexes entries up to the
            // expected count.
            ASSERT_EQ(static_cast<long long>(page.entries.size()), expected);
            for (long long k = 0; k < expected; ++k) {
                EXPECT_EQ(page.entries[k].record, mine[p.offset + k].id);
                EXPECT_EQ(page.entries[k].rank, p.offset + k + 1);
            }
        }
        for (const Row& r : mine) {
            const long long rank = countedRank(all, r, onlyWeek);
            // Asks for two neighbours on each side. The window is cut at the top: rank 10 starts
            // at 8, but rank 1 starts at 1.
            std::optional<server::BoardPage> around = store_->around(b.board, b.week, r.id, 2);
            ASSERT_TRUE(around);
            const auto me = std::find_if(around->entries.begin(), around->entries.end(),
                                         [&](const server::BoardEntry& e) { return e.record == r.id; });
            ASSERT_NE(me, around->entries.end());
            EXPECT_EQ(me->rank, rank);
            EXPECT_EQ(around->entries.front().rank, std::max(1LL, rank - 2));
        }
        for (const std::string name : {"P0", "P3"}) {
            // The limit of 100 exceeds the 35 records of P0 and 34 of P3. Ranks must be places on
            // the whole board, not among the records of that name.
            for (const server::BoardEntry& e : store_->byName(b.board, b.week, name, 100).entries) {
                const auto row = std::find_if(all.begin(), all.end(), [&](const Row& r) { return r.id == e.record; });
                EXPECT_EQ(e.rank, countedRank(all, *row, onlyWeek)) << e.record;
            }
        }
    }
    // A submission's own ranks, on the all-time board and this week's.
    for (const Row& r : all) {
        const std::optional<server::SubmissionState> state = store_->submission(r.id, week);
        ASSERT_TRUE(state);
        EXPECT_EQ(state->rank, countedRank(all, r, ""));
        // A record from another week has week rank 0, while weekSize still gives the size of the
        // week asked for.
        EXPECT_EQ(state->weekRank, r.week == week ? countedRank(all, r, week) : 0);
        EXPECT_EQ(state->weekSize, static_cast<long long>(std::count_if(all.begin(), all.end(),
                                                                        [&](const Row& x) { return x.week == week; })));
    }
}

TEST_F(RankIndexTest, ABoardsSizeFollowsAcceptsPruningAndARestart) {
    // Read once, so the accepts and the week string agree even if the clock passes into a new week
    // during the test.
    const long long now = server::nowMs();
    const std::string week = server::isoWeek(now);
    EXPECT_EQ(store_->board(server::Board::AllTime, "", 0, 10).total, 0);
    EXPECT_EQ(store_->board(server::Board::Week, week, 0, 10).total, 0);
    for (int k = 0; k < 5; ++k) {
        accept("A", 10 * k, now);
        EXPECT_EQ(store_->board(server::Board::AllTime, "", 0, 10).total, k + 1);
        EXPECT_EQ(store_->board(server::Board::Week, week, 0, 10).total, k + 1);
        // Points rise with each accept, 0 to 40, so the newest record must lead at once.
        EXPECT_EQ(store_->board(server::Board::AllTime, "", 0, 1).entries.at(0).points, 10 * k);
    }
    // A refused submission, pruned a month on: the board keeps its five records.
    addRefusedSubmission("R", now);
    // 31 days in milliseconds. At least one row must go, or the unchanged total below would prove
    // nothing.
    EXPECT_GE(store_->prune(now + 31 * 86400000LL), 1);
    EXPECT_EQ(store_->board(server::Board::AllTime, "", 0, 10).total, 5);
    accept("B", 1000, now);
    EXPECT_EQ(store_->board(server::Board::AllTime, "", 0, 10).total, 6);
    // Built again from the database at the next start.
    open();
    store_->followRanks();
    // This store accepted none of the records itself, so the six, five of A and one of B, can only
    // come from the file.
    EXPECT_EQ(store_->board(server::Board::AllTime, "", 0, 10).total, 6);
    EXPECT_EQ(store_->board(server::Board::Week, week, 0, 10).total, 6);
    EXPECT_EQ(store_->board(server::Board::AllTime, "", 0, 1).entries.at(0).name, "B");
}

}  // namespace
