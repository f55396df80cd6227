// Submissions judged by their replay, against SQLite and against a PostgreSQL of the test's own:
// genuine games are ranked as the game ranks them; forgeries are rejected with their reason.

#include "server/api_client.h"
#include "server/game_journals.h"
#include "server/issued_games.h"
#include "server/server_process.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace servertest {

// One PostgreSQL for the whole program, stopped by its pid at the end.
PostgresCluster& postgres() {
    // The pointer stays empty until the first call, so a run that never asks for PostgreSQL starts
    // no cluster. Later callers share the same cluster and keep apart by taking a new database
    // each.
    static std::unique_ptr<PostgresCluster> cluster;
    if (!cluster) {
        cluster = std::make_unique<PostgresCluster>();
        // Registered after the static pointer is set up, so at exit it runs before the pointer's
        // own destructor, while there is still a valid object to reset.
        std::atexit([] { cluster.reset(); });
    }
    return *cluster;
}

// Each call makes fresh storage, a new database or a new data folder. A test therefore calls it
// once and passes the same list to the server and to pinnedGame; a second call would point the two
// at different boards.
std::vector<std::string> serverArgs(const std::string& backend) {
    std::vector<std::string> args;
    if (backend == "postgres") {
        // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and
        // cannot stand in a function that returns one.
        EXPECT_TRUE(postgres().running());
        args = {"--database", postgres().newDatabase()};
    } else {
        // Games are pinned in the database behind the server's back.
        args = {"--data", tempFolder("data"), "--shared-board-file"};
    }
    args.insert(args.end(), {"--workers", "2", "--rate", "0"});
    // AddressSanitizer reserves far more address space than any limit a replay would get.
    if (TORUMERIKA_SANITIZED) args.insert(args.end(), {"--replay-memory-mb", "0"});
    return args;
}

// Two genuine games on issued seeds 11 and 12, played once for the whole program.
const Game& shooterGame() {
    // Kept for both backends and shared as const: a test that needs an altered journal or record
    // changes a copy.
    static const Game game = trialGame("Ann", 3, 5, false, 60, 11);
    return game;
}
const Game& pausedGame() {
    static const Game game = trialGame("なまえ", 2, 5, true, 60, 12);
    return game;
}

}  // namespace servertest

namespace {

using namespace servertest;

// The parameter is the backend's name, handed to serverArgs, where any value but "postgres"
// selects the data folder.
class Verification : public ::testing::TestWithParam<std::string> {};

TEST_P(Verification, GenuineGamesAreAcceptedAndRankedAsTheGameRanksThem) {
    const Game& a = shooterGame();
    const Game& b = pausedGame();
    // Later checks rest on both games having scored: the expected hits, and the idle game being
    // last on the board.
    ASSERT_GT(a.record.points, 0) << "the scripted shots missed";
    ASSERT_GT(b.record.points, 0) << "the scripted shots missed";
    const std::vector<std::string> args = serverArgs(GetParam());
    ServerProcess server(args);
    ApiClient client(server.port());
    const std::string idle = idleTrialJournal(5, "NoShot", 13);
    // Pairs each expected record with the id the server gave it, in sending order; the checks
    // below use index 1 for the paused game and 2 for the idle one.
    std::vector<std::pair<const server::GameResult, std::string>> sent;
    // Rises by one per submission, so the list must stay in seed order: 11 for Ann, 12 for the
    // paused game, 13 for the idle one.
    std::uint32_t seed = 11;
    for (const auto& [journal, record] : {std::pair{a.journal, a.record}, std::pair{b.journal, b.record},
                                          std::pair{idle, server::GameResult{"NoShot", 1, 0, 0}}}) {
        Answer answer = client.submit(journal, claimOf(record), pinnedGame(client, args, seed++));
        ASSERT_EQ(answer.status, 202) << answer.body.dump();
        EXPECT_EQ(answer.body["status"], "pending");
        sent.emplace_back(record, answer.body["id"]);
    }
    // Best points first.
    std::vector<long long> points;
    for (const auto& [record, id] : sent) points.push_back(record.points);
    for (const auto& [record, id] : sent) {
        json verdict = client.verdict(id);
        ASSERT_EQ(verdict["status"], "accepted") << verdict.dump();
        EXPECT_EQ(verdict["record"], id);
        // Only strictly higher points count as ahead, so equal scores would share a rank. With
        // points of 30, 20 and 0, the last has two ahead and is expected at rank 3.
        const long long ahead =
            std::count_if(points.begin(), points.end(), [&](long long p) { return p > record.points; });
        EXPECT_EQ(verdict["rank"], ahead + 1) << record.name;
    }
    for (const char* board : {"alltime", "week"}) {
        Answer page = client.get(std::string("/api/v1/boards/") + board + "?limit=100");
        ASSERT_EQ(page.status, 200);
        EXPECT_EQ(page.body["total"], 3);
        ASSERT_EQ(page.body["entries"].size(), 3u);
        for (const json& e : page.body["entries"]) {
            // Entries are matched by record id, so this loop does not depend on the order of the
            // page.
            auto match = std::find_if(sent.begin(), sent.end(), [&](const auto& s) { return s.second == e["record"]; });
            ASSERT_NE(match, sent.end());
            EXPECT_EQ(e["name"], match->first.name);
            EXPECT_EQ(e["level"], match->first.level);
            EXPECT_EQ(e["points"], match->first.points);
            EXPECT_EQ(e["levelProgress"], match->first.levelProgress);
            EXPECT_EQ(e["rank"], client.verdict(match->second)["rank"]);
            EXPECT_EQ(e["at"].get<std::string>().size(), 20u);
            EXPECT_EQ(e["issued"], true);
            // Three hits for Ann, two for the other scoring game and none for the idle one.
            EXPECT_EQ(e["figures"]["hits"], match->first.points > 0 ? (match->first.name == "Ann" ? 3 : 2) : 0);
        }
    }
    EXPECT_EQ(client.getText("/api/v1/records/" + sent[1].second + "/journal"), b.journal);
    Answer mine = client.get("/api/v1/boards/alltime?name=" + urlEncode("なまえ"));
    ASSERT_EQ(mine.body["entries"].size(), 1u);
    EXPECT_EQ(mine.body["entries"][0]["record"], sent[1].second);
    // The idle game alone has no points, so it is last and must close the window around itself.
    Answer around = client.get("/api/v1/boards/alltime?around=" + sent[2].second + "&n=1");
    ASSERT_EQ(around.status, 200);
    EXPECT_EQ(around.body["entries"].back()["record"], sent[2].second);
    EXPECT_EQ(server.stop(), 0);
}

TEST_P(Verification, ForgeriesAreRejectedWithTheirReason) {
    const Game& game = shooterGame();
    ASSERT_GT(game.record.points, 0);
    const std::vector<std::string> args = serverArgs(GetParam());
    ServerProcess server(args);
    ApiClient client(server.port());
    // The genuine game has to be accepted before the forgeries go out: the copy case needs an
    // earlier record to be a copy of, and the final total counts this one.
    Answer original = client.submit(game.journal, claimOf(game.record), pinnedGame(client, args, 11));
    ASSERT_EQ(client.verdict(original.body["id"])["status"], "accepted");

    // Changes the first occurrence in its own copy of the text. A missing pattern fails the test,
    // since the case would otherwise send the journal unaltered.
    auto replaced = [](std::string text, const std::string& from, const std::string& to) {
        const std::size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return at == std::string::npos ? text : text.replace(at, from.size(), to);
    };
    // Starts from the true record and applies one change, so the other fields of the claim still
    // agree with the game.
    auto claim = [&](auto change) {
        server::GameResult r = game.record;
        change(r);
        return claimOf(r);
    };
    // The journal's first line with its newline, replaced in one case and reused in front of a
    // handwritten body in another.
    const std::string header = game.journal.substr(0, game.journal.find('\n') + 1);
    struct Case {
        const char* what;
        std::string journal;
        json claim;
        // A fragment looked for anywhere in the server's reason, not the whole text.
        const char* reason;
        bool atArrival;  // refused without a replay
    };
    // The cut-short case starts its search before the final newline and keeps the newline it
    // finds, dropping exactly the last line: "a\nb\n" becomes "a\n".
    const Case cases[] = {
        {"the name", game.journal, claim([](auto& r) { r.name = "Anne"; }), "name: the claimed name", false},
        {"the level + 1", game.journal, claim([](auto& r) { r.level += 1; }), "the claimed level", false},
        {"the points + 1", game.journal, claim([](auto& r) { r.points += 1; }), "the claimed points", false},
        {"the points - 1", game.journal, claim([](auto& r) { r.points -= 1; }), "the claimed points", false},
        {"the level progress + 1", game.journal, claim([](auto& r) { r.levelProgress += 1; }),
         "the claimed levelProgress", false},
        {"an edited line (the issued seed, on a game issued on it)", replaced(game.journal, " seed 11\n", " seed 12\n"),
         claimOf(game.record), "is not the replay's", false},
        {"a copy under another name", replaced(game.journal, " text Ann", " text Bob"),
         claim([](auto& r) { r.name = "Bob"; }), "a copy", false},
        {"an EndlessMode game", endlessJournal(11), claimOf({"NoName", 1, 0, 0}), "wrote no record", false},
        {"another release", replaced(game.journal, header, "torumerika-journal 1 1.0.0\n"), claimOf(game.record),
         "recorded by torumerika 1.0.0", true},
        {"cut short", game.journal.substr(0, game.journal.rfind('\n', game.journal.size() - 2) + 1),
         claimOf(game.record), "cut short", true},
        {"a test-only command", replaced(game.journal, "0 seed 5\n", "0 seed 5\n1 writes fail\n"), claimOf(game.record),
         "'writes' is not one the game records", true},
        {"a bad name",
         replaced(game.journal, " text Ann",
                  " text A\xe2\x80\xae"
                  "nn"),
         claim([](auto& r) {
             // The same bytes go into the claim and the journal, so the name itself is refused and
             // not a mismatch between the two.
             r.name =
                 "A\xe2\x80\xae"
                 "nn";
         }),
         "name: the name holds a bidirectional", true},
        {"a 10^9-frame journal", header + "0 seed 1\n1000000000 end\n", claimOf(game.record), "past the last frame",
         true},
    };
    std::vector<std::string> ids;
    for (const Case& c : cases) {
        // Each on a game of its own, issued on the seed its journal names.
        const bool other = std::string(c.what).find("issued seed") != std::string::npos;
        // The label decides the seed: only the case whose text contains "issued seed" is pinned on
        // 12, to agree with its edited journal. Rewording that label would change what the case
        // tests.
        Answer answer = client.submit(c.journal, c.claim, pinnedGame(client, args, other ? 12 : 11));
        ASSERT_EQ(answer.status, 202) << c.what << ": " << answer.body.dump();
        // A refusal on arrival still answers 202; the status in the body tells it from a game
        // waiting for its replay.
        EXPECT_EQ(answer.body["status"], c.atArrival ? "rejected" : "pending") << c.what;
        ids.push_back(answer.body["id"]);
    }
    // ids runs parallel to cases, so one index serves both.
    for (std::size_t k = 0; k < std::size(cases); ++k) {
        SCOPED_TRACE(cases[k].what);
        json verdict = client.verdict(ids[k]);
        EXPECT_EQ(verdict["status"], "rejected");
        // A verdict without a reason yields an empty string here, which fails the search and
        // prints the verdict instead of throwing.
        EXPECT_NE(verdict.value("reason", "").find(cases[k].reason), std::string::npos) << verdict.dump();
        EXPECT_FALSE(verdict.contains("rank"));
    }
    // Only the original is on the board; none of the forgeries left a record.
    EXPECT_EQ(client.get("/api/v1/boards/alltime").body["total"], 1);
}

// The backend's name becomes the test's suffix, which gtest limits to letters, digits and
// underscores; a new value must keep to that.
INSTANTIATE_TEST_SUITE_P(, Verification, ::testing::Values("sqlite", "postgres"),
                         [](const auto& info) { return info.param; });

}  // namespace
