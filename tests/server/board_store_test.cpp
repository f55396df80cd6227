// The board's storage on SQLite: the game's order among equal points, ranks, pages, the week,
// leases that pass to another worker, and verdicts given once.

#include "server/board_store.h"
#include "store_folder.h"
#include "server/iso_week.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <thread>
#include <utility>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A submission as it arrives, with no game, key or reseeds named.
server::NewSubmission pending(std::string id, std::string journal, server::GameResult claim, long long at) {
    server::NewSubmission submission;
    submission.id = std::move(id);
    submission.journal = std::move(journal);
    submission.claim = std::move(claim);
    submission.status = "pending";
    submission.at = at;
    return submission;
}

// A verdict that accepts the game as `record`, with no figures of its play.
server::Verdict acceptedAs(server::GameResult record, std::string gameDigest) {
    server::Verdict verdict;
    verdict.accepted = true;
    verdict.record = std::move(record);
    verdict.gameDigest = std::move(gameDigest);
    return verdict;
}

class BoardStoreTest : public servertest::StoreFolderTest {
protected:
    void SetUp() override {
        // The base set-up runs first because the store's path below is built from folder_.
        StoreFolderTest::SetUp();
        store_ = std::make_unique<server::BoardStore>((folder_ / "board.sqlite3").string(), "", 4);
    }

    // A submission that a worker takes and the replay proves with these points.
    std::string accept(const std::string& name, long long points, long long at) {
        // The claim below must hand back this very id, so no other submission may be waiting when
        // accept is called. Adding, claiming and finishing all happen at the one time given, so a
        // record lands in the week of that time. The digest is made from the id, which keeps two
        // accepted games from counting as copies of each other.
        const std::string id = nextId();
        store_->addSubmission(pending(id, "journal of " + name, {name, 1, points, 0}, at));
        std::optional<server::Job> job = store_->claimJob("w", at, 60000);
        EXPECT_TRUE(job && job->id == id);
        server::Verdict verdict = acceptedAs({name, 1, points, 0}, "digest-" + id);
        EXPECT_TRUE(store_->finishJob(*job, "w", verdict, at));
        return id;
    }
    std::string nextId() {
        // 32 hex digits and the closing zero. Ids rise in the order they are made, starting from
        // 1.
        char id[33];
        std::snprintf(id, sizeof id, "%032x", ++ids_);
        return id;
    }
    // Each entry becomes "rank:name", such as "3:C", so one comparison checks order and ranks
    // together.
    static std::vector<std::string> names(const server::BoardPage& page) {
        std::vector<std::string> out;
        for (const auto& e : page.entries) out.push_back(std::to_string(e.rank) + ":" + e.name);
        return out;
    }

    int ids_ = 0;
};

using V = std::vector<std::string>;

TEST_F(BoardStoreTest, EqualPointsGoRightAfterTheFirstOfThemAsInTheGame) {
    // One time serves all five records, so it cannot be what orders the ties. Nor can the ids: A,
    // B and C have ids 1, 2 and 4, while the board must show 1, 4, 2.
    const long long now = server::nowMs();
    const std::string week = server::isoWeek(now);
    const std::string a = accept("A", 1500, now);
    const std::string b = accept("B", 1500, now);
    accept("Top", 3000, now);
    const std::string c = accept("C", 1500, now);
    accept("Low", 900, now);
    // The game inserts a result equal to others right after the first of them: A, C, B.
    EXPECT_EQ(names(store_->board(server::Board::AllTime, week, 0, 100)), (V{"1:Top", "2:A", "3:C", "4:B", "5:Low"}));
    // The page skips two entries and takes two. Ranks still count from the top of the board, and
    // the total stays 5 whatever the page holds.
    EXPECT_EQ(names(store_->board(server::Board::AllTime, "", 2, 2)), (V{"3:C", "4:B"}));
    EXPECT_EQ(store_->board(server::Board::AllTime, "", 2, 2).total, 5);
    // Each tied record's own rank says the same, on both boards and wherever it is asked for.
    const std::pair<std::string, long long> ranks[] = {{a, 2}, {c, 3}, {b, 4}};
    for (const auto& [id, rank] : ranks) {
        // All the records fall in this week, so both ranks must be the same number.
        EXPECT_EQ(store_->submission(id, week)->rank, rank) << id;
        EXPECT_EQ(store_->submission(id, week)->weekRank, rank) << id;
    }
    // One neighbour on each side of the record asked for, with ranks from the whole board.
    EXPECT_EQ(names(*store_->around(server::Board::AllTime, "", c, 1)), (V{"2:A", "3:C", "4:B"}));
    EXPECT_EQ(names(*store_->around(server::Board::Week, week, b, 1)), (V{"3:C", "4:B", "5:Low"}));
    // A search by name keeps the rank on the full board: B is the only match, yet it is 4th and
    // not 1st.
    EXPECT_EQ(names(store_->byName(server::Board::AllTime, "", "B", 100)), (V{"4:B"}));
    EXPECT_EQ(names(store_->byName(server::Board::Week, week, "C", 100)), (V{"3:C"}));
}

TEST_F(BoardStoreTest, RanksAroundARecordAndByNameAgreeWithThePage) {
    const long long now = server::nowMs();
    std::vector<std::string> ids;
    // Every third record, k = 0, 3, 6 and 9, shares the name "Same"; the others have names of
    // their own. The points all differ, so no tie plays a part here.
    for (int k = 0; k < 12; ++k) ids.push_back(accept(k % 3 ? "P" + std::to_string(k) : "Same", 100 * k, now));
    // Points 1100 down to 0: id k ranks 12 - k.
    EXPECT_EQ(store_->submission(ids[4])->rank, 8);
    EXPECT_EQ(store_->submission(ids[4])->record, ids[4]);
    // Two neighbours on each side of rank 8 give ranks 6 to 10.
    EXPECT_EQ(names(*store_->around(server::Board::AllTime, "", ids[4], 2)),
              (V{"6:Same", "7:P5", "8:P4", "9:Same", "10:P2"}));
    // The top record has nobody above it, and the window is not filled up from below: three
    // entries, not five.
    EXPECT_EQ(names(*store_->around(server::Board::AllTime, "", ids[11], 2)), (V{"1:P11", "2:P10", "3:Same"}));
    // An id that was never submitted gives no window at all, rather than an empty one.
    EXPECT_FALSE(store_->around(server::Board::AllTime, "", nextId(), 2));
    EXPECT_EQ(names(store_->byName(server::Board::AllTime, "", "Same", 100)),
              (V{"3:Same", "6:Same", "9:Same", "12:Same"}));
}

TEST_F(BoardStoreTest, TheWeekBoardHoldsThisWeeksRecordsWithTheirOwnTies) {
    const long long now = server::nowMs();
    // Seven whole days back is the previous ISO week, whatever the weekday the test runs on.
    const long long lastWeek = now - 7 * 86400000LL;
    accept("Old", 1500, lastWeek);
    accept("New1", 1500, now);
    accept("New2", 1500, now);
    accept("New3", 1500, now);
    const std::string week = server::isoWeek(now);
    // New2 goes after New1, then New3 goes between them. Old, though it has the same points, takes
    // no part in this week's order.
    EXPECT_EQ(names(store_->board(server::Board::Week, week, 0, 100)), (V{"1:New1", "2:New3", "3:New2"}));
    // Here Old is the first of the tie, so each newcomer goes right after it: Old New1, then Old
    // New2 New1, then Old New3 New2 New1. The two boards therefore order the same three records
    // differently.
    EXPECT_EQ(names(store_->board(server::Board::AllTime, week, 0, 100)), (V{"1:Old", "2:New3", "3:New2", "4:New1"}));
}

TEST_F(BoardStoreTest, ALeaseRunsOutAndTheOldHolderLosesItsVerdict) {
    store_->addSubmission(pending(nextId(), "j", {"A", 1, 10, 0}, 1000));
    // Taken at 5000 for 1000 ms, the lease lasts until 6000: a claim at 5500 finds nothing, one at
    // 6001 gets the job.
    std::optional<server::Job> first = store_->claimJob("one", 5000, 1000);
    ASSERT_TRUE(first);
    EXPECT_FALSE(store_->claimJob("two", 5500, 1000));  // still held
    // A job in a worker's hands still counts as unverified.
    EXPECT_EQ(store_->unverifiedCount(), 1);
    std::optional<server::Job> second = store_->claimJob("two", 6001, 1000);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->id, first->id);
    server::Verdict verdict = acceptedAs({"A", 1, 10, 0}, "d");
    // The job is now held by "two", so the first holder's verdict is refused and must leave the
    // submission open for the next line.
    EXPECT_FALSE(store_->finishJob(*first, "one", verdict, 6100));
    EXPECT_TRUE(store_->finishJob(*second, "two", verdict, 6100));
    // At 6200 the second lease, good until 7001, has not run out: it is the verdict already given
    // that refuses this one.
    EXPECT_FALSE(store_->finishJob(*second, "two", verdict, 6200));  // once only
    EXPECT_EQ(store_->submission(first->id)->status, "accepted");
    EXPECT_EQ(store_->unverifiedCount(), 0);
    // One entry shows that the refused verdicts added no record of their own.
    EXPECT_EQ(store_->board(server::Board::AllTime, "", 0, 100).total, 1);
}

TEST_F(BoardStoreTest, AGameAcceptedTwiceIsACopyAndHeldJobsComeBackAfterARestart) {
    const long long now = server::nowMs();
    store_->addSubmission(pending(nextId(), "j", {"A", 1, 10, 0}, now));
    store_->addSubmission(pending(nextId(), "j", {"B", 1, 10, 0}, now));
    auto a = store_->claimJob("w", now, 60000);
    auto b = store_->claimJob("w", now, 60000);
    ASSERT_TRUE(a && b);
    EXPECT_TRUE(store_->finishJob(*a, "w", acceptedAs({"A", 1, 10, 0}, "same game"), now));
    // True means that the verdict was stored, not that the game was accepted: the digest is
    // already on the board, so this submission ends as rejected.
    EXPECT_TRUE(store_->finishJob(*b, "w", acceptedAs({"B", 1, 10, 0}, "same game"), now));
    EXPECT_EQ(store_->submission(b->id)->status, "rejected");
    EXPECT_NE(store_->submission(b->id)->reason.find("copy"), std::string::npos);
    EXPECT_TRUE(store_->hasGame("same game"));

    store_->addSubmission(pending(nextId(), "j", {"C", 1, 10, 0}, now));
    ASSERT_TRUE(store_->claimJob("gone", now, 60000));
    // The old store is closed before the new one opens the same file; assigning straight away
    // would have both open for a moment.
    store_.reset();  // the process ends with the job held
    store_ = std::make_unique<server::BoardStore>((folder_ / "board.sqlite3").string(), "", 2);
    // The issued games came with the second, figures the third, clients' shares the fourth.
    EXPECT_EQ(store_->schemaVersion(), 5);
    // The lease is kept in the file and outlives the store: at the same time `now` it still has
    // 60000 ms to run. Only releaseHeldJobs makes the job free before that.
    EXPECT_FALSE(store_->claimJob("w", now, 60000));
    store_->releaseHeldJobs();
    EXPECT_TRUE(store_->claimJob("w", now, 60000));
    EXPECT_EQ(store_->integrityCheck(), "ok");
}

// Submissions arriving at once share commits; each caller returns once its own is stored.
TEST_F(BoardStoreTest, SubmissionsArrivingTogetherAreAllStored) {
    std::vector<std::thread> clients;
    std::atomic<int> next{0};
    for (int t = 0; t < 16; ++t)
        clients.emplace_back([&] {
            for (int k = 0; k < 10; ++k) {
                char id[33];
                // The shared atomic counter gives each submission its own id, 1000 to 1159, across
                // all the threads.
                std::snprintf(id, sizeof id, "%032x", 1000 + next++);
                store_->addSubmission(pending(id, "j", {"A", 1, 10, 0}, 1));
                // Reading back at once, on the same thread, checks that addSubmission did not
                // return before its row could be seen.
                std::optional<server::SubmissionState> state = store_->submission(id);
                ASSERT_TRUE(state) << id;
                EXPECT_EQ(state->status, "pending");
            }
        });
    for (std::thread& t : clients) t.join();
    // 16 clients with 10 submissions each; none was claimed, so all 160 are still unverified.
    EXPECT_EQ(store_->unverifiedCount(), 160);
}

}  // namespace

namespace {

// Records ranked before fair play (no game named, no figures kept) stay on the board and say so.
TEST_F(BoardStoreTest, RecordsFromBeforeFairPlayStayAndAreToldApart) {
    const long long now = 1767225600000;
    const std::string before = accept("Old", 50, now);
    const std::string id = nextId();
    // The game is issued before the submission that names it, with the same id and the same 77
    // that the submission lists among its reseeds.
    store_->issueGame({std::string(32, 'b'), 77, now});
    server::NewSubmission issued = pending(id, "j", {"New", 1, 40, 0}, now);
    issued.game = std::string(32, 'b');
    issued.journalReseeds = {77};
    store_->addSubmission(issued);
    std::optional<server::Job> job = store_->claimJob("w", now, 60000);
    ASSERT_TRUE(job && job->id == id);
    // The values follow the order of Verdict's members; the last is the figures text that the
    // board must give back unchanged.
    server::Verdict verdict{true, "", {"New", 1, 40, 0}, "digest-new", false, R"({"hits":3})"};
    ASSERT_TRUE(store_->finishJob(*job, "w", verdict, now));
    const server::BoardPage page = store_->board(server::Board::AllTime, "", 0, 10);
    ASSERT_EQ(page.entries.size(), 2u);
    // 50 points stand above 40, so the older record is entry 0 and the issued game entry 1.
    EXPECT_EQ(page.entries[0].record, before);
    EXPECT_FALSE(page.entries[0].issued);
    EXPECT_EQ(page.entries[0].figures, "");
    EXPECT_TRUE(page.entries[1].issued);
    EXPECT_EQ(page.entries[1].figures, R"({"hits":3})");
}

}  // namespace
