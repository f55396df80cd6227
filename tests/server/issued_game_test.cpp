// Games on seeds the server issued: a game played in the runner on its issued seed is accepted
// once, with its place on the week's board; a game the server never issued, one used already,
// a day old or whose journal carries another seed is refused; a retried submission under its
// Idempotency-Key is stored once.

#include "server/api_client.h"
#include "server/game_journals.h"
#include "server/server_process.h"
#include "server/sql_connection.h"

#include <gtest/gtest.h>

namespace servertest {
std::vector<std::string> serverArgs(const std::string& backend);
}  // namespace servertest

namespace {

using namespace servertest;

json submission(const std::string& journal, const std::string& name, const std::string& game) {
    json body{{"journal", journal}, {"claim", claimOf({name, 1, 0, 0})}};
    if (!game.empty()) body["game"] = game;
    return body;
}

std::string replaced(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

class IssuedGames : public ::testing::TestWithParam<std::string> {
protected:
    // A game issued by the server: its id and seed.
    std::pair<std::string, std::uint32_t> issue(ApiClient& client) {
        Answer a = client.post("/api/v1/games", "");
        EXPECT_EQ(a.status, 201) << a.body.dump();
        EXPECT_TRUE(a.body["seed"].is_number_unsigned()) << a.body.dump();
        return {a.body.value("game", ""), a.body.value("seed", 0u)};
    }
};

TEST_P(IssuedGames, APlayedGameIsAcceptedOnceWithItsWeekRank) {
    const std::vector<std::string> args = serverArgs(GetParam());
    ServerProcess server(args);
    ApiClient client(server.port());
    const auto [game, seed] = issue(client);
    const std::string journal = playedOnIssuedSeed(seed, "Seeded");
    ASSERT_EQ(journal.rfind("torumerika-journal 2 ", 0), 0u) << journal.substr(0, 60);
    ASSERT_NE(journal.find(" seed " + std::to_string(seed) + "\n"), std::string::npos);

    Answer sent = client.post("/api/v1/submissions", submission(journal, "Seeded", game).dump());
    ASSERT_EQ(sent.status, 202) << sent.body.dump();
    json verdict = client.verdict(sent.body["id"]);
    ASSERT_EQ(verdict["status"], "accepted") << verdict.dump();
    EXPECT_EQ(verdict["rank"], 1);
    EXPECT_EQ(verdict["weekRank"], 1);
    EXPECT_EQ(verdict["weekSize"], 1);
    // A format-1 game beside it still counts, and moves into the week's first place.
    const Game shooter = trialGame("Ann", 1, 11);
    ASSERT_GT(shooter.record.points, 0) << "the scripted shot missed";
    Answer plain = client.submit(shooter.journal, claimOf(shooter.record));
    ASSERT_EQ(client.verdict(plain.body["id"])["status"], "accepted");
    verdict = client.verdict(sent.body["id"]);
    EXPECT_EQ(verdict["weekRank"], 2);
    EXPECT_EQ(verdict["weekSize"], 2);

    // The same game again, under another name: the game is used.
    Answer again = client.post("/api/v1/submissions",
                               submission(replaced(journal, " text Seeded", " text Again"), "Again", game).dump());
    ASSERT_EQ(again.status, 202);
    EXPECT_EQ(again.body["status"], "rejected");
    EXPECT_NE(again.body.value("reason", "").find("game: the game was used"), std::string::npos) << again.body.dump();
    EXPECT_EQ(client.get("/api/v1/boards/week").body["total"], 2);
    EXPECT_EQ(server.stop(), 0);
}

TEST_P(IssuedGames, GamesTheServerCannotVouchForAreRefused) {
    const std::vector<std::string> args = serverArgs(GetParam());
    ServerProcess server(args);
    ApiClient client(server.port());
    const auto [first, seed] = issue(client);
    const std::string journal = playedOnIssuedSeed(seed, "Seeded");
    const std::string seedLine = std::to_string(simtest::timeline::kTrialBuilt) + " seed " + std::to_string(seed);
    ASSERT_NE(journal.find(seedLine), std::string::npos) << journal;
    // A day old: the database is told so behind the server's back.
    const auto [old, oldSeed] = issue(client);
    {
        std::unique_ptr<server::SqlConnection> db = args[0] == "--data"
                                                        ? server::openSqlite(args[1] + "/board.sqlite3")
                                                        : server::openPostgres(args[1]);
        db->run("UPDATE games SET issued_at = issued_at - 86400001 WHERE id = $1", {old});
    }
    // The line names the seed, but where no game is built: the game plays on its own seed.
    const std::string misplaced = replaced(replaced(journal, seedLine + "\n", ""), "\n0 seed 5\n",
                                           "\n0 seed 5\n1 seed " + std::to_string(seed) + "\n");
    struct Case {
        const char* what;
        std::string journal, game;
        const char* reason;
        bool atArrival;
    };
    const Case cases[] = {
        {"an unknown game", journal, std::string(32, 'a'), "game: the server issued no game", true},
        {"a day-old game", replaced(journal, " " + std::to_string(seed) + "\n", " " + std::to_string(oldSeed) + "\n"),
         old, "more than 24 hours ago", true},
        {"another seed in the journal",
         replaced(journal, seedLine, seedLine.substr(0, seedLine.rfind(' ')) + " " + std::to_string(seed ^ 1)),
         issue(client).first, "does not carry the seed issued", true},
        {"no seed line at all", idleTrialJournal(5, "Seeded"), issue(client).first, "does not carry", true},
        {"the seed line where no game is built", misplaced, first, "not played on the seed issued", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Answer a = client.post("/api/v1/submissions", submission(c.journal, "Seeded", c.game).dump());
        ASSERT_EQ(a.status, 202) << a.body.dump();
        EXPECT_EQ(a.body["status"], c.atArrival ? "rejected" : "pending");
        json verdict = client.verdict(a.body["id"]);
        EXPECT_EQ(verdict["status"], "rejected");
        EXPECT_NE(verdict.value("reason", "").find(c.reason), std::string::npos) << verdict.dump();
    }
    EXPECT_EQ(client.post("/api/v1/games", "[1]").status, 400);
    EXPECT_EQ(client.post("/api/v1/submissions", submission(journal, "Seeded", "../x").dump()).status, 400);
    EXPECT_EQ(client.get("/api/v1/boards/alltime").body["total"], 0);
    EXPECT_EQ(server.stop(), 0);
}

TEST_P(IssuedGames, ARetryUnderItsKeyIsStoredOnce) {
    ServerProcess server(serverArgs(GetParam()));
    ApiClient client(server.port());
    const auto [game, seed] = issue(client);
    const std::string body = submission(playedOnIssuedSeed(seed, "Retry"), "Retry", game).dump();
    const httplib::Headers key{{"Idempotency-Key", "game-1-try"}};
    Answer first = client.post("/api/v1/submissions", body, key);
    ASSERT_EQ(first.status, 202) << first.body.dump();
    Answer retry = client.post("/api/v1/submissions", body, key);
    ASSERT_EQ(retry.status, 202) << retry.body.dump();
    EXPECT_EQ(retry.body["id"], first.body["id"]);
    EXPECT_EQ(client.verdict(first.body["id"])["status"], "accepted");
    EXPECT_EQ(client.post("/api/v1/submissions", body, key).body["status"], "accepted");

    Answer other = client.post("/api/v1/submissions", submission(idleTrialJournal(6, "Other"), "Other", "").dump(), key);
    EXPECT_EQ(other.status, 409);
    EXPECT_TRUE(other.body.contains("error")) << other.body.dump();
    EXPECT_EQ(client.post("/api/v1/submissions", body, {{"Idempotency-Key", "a b"}}).status, 400);
    EXPECT_EQ(client.get("/api/v1/boards/alltime").body["total"], 1);
    EXPECT_EQ(server.stop(), 0);
}

INSTANTIATE_TEST_SUITE_P(, IssuedGames, ::testing::Values("sqlite", "postgres"),
                         [](const auto& info) { return info.param; });

}  // namespace
