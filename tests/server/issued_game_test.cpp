// Games on seeds the server issued: a game played in the runner on its issued seed is accepted
// once, with its place on the week's board; a game the server never issued, one used already,
// a day old or whose journal carries another seed is refused; a retried submission under its
// Idempotency-Key is stored once.

#include "server/api_client.h"
#include "server/game_journals.h"
#include "server/server_process.h"
#include "server/sql_connection.h"

#include <gtest/gtest.h>

#include <sstream>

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
    void SetUp() override { args_ = serverArgs(GetParam()); }
    // A game issued by the server: its id and seed. The database is told it was issued two
    // minutes ago, as long before as a game played live takes, within its seed's window.
    std::pair<std::string, std::uint32_t> issue(ApiClient& client) {
        Answer a = client.post("/api/v1/games", "");
        EXPECT_EQ(a.status, 201) << a.body.dump();
        EXPECT_TRUE(a.body["seed"].is_number_unsigned()) << a.body.dump();
        std::unique_ptr<server::SqlConnection> db =
            args_[0] == "--data" ? server::openSqlite(args_[1] + "/board.sqlite3") : server::openPostgres(args_[1]);
        db->run("UPDATE games SET issued_at = issued_at - 120000 WHERE id = $1", {a.body.value("game", "")});
        return {a.body.value("game", ""), a.body.value("seed", 0u)};
    }
    std::vector<std::string> args_;
};

TEST_P(IssuedGames, APlayedGameIsAcceptedOnceWithItsWeekRank) {
    const std::vector<std::string>& args = args_;
    ServerProcess server(args);
    ApiClient client(server.port());
    const auto [game, seed] = issue(client);
    const std::string journal = playedOnIssuedSeed(seed, "Seeded");
    ASSERT_EQ(journal.rfind("torumerika-journal 3 ", 0), 0u) << journal.substr(0, 60);
    ASSERT_NE(journal.find(" seed " + std::to_string(seed) + "\n"), std::string::npos);

    Answer sent = client.post("/api/v1/submissions", submission(journal, "Seeded", game).dump());
    ASSERT_EQ(sent.status, 202) << sent.body.dump();
    json verdict = client.verdict(sent.body["id"]);
    ASSERT_EQ(verdict["status"], "accepted") << verdict.dump();
    EXPECT_EQ(verdict["rank"], 1);
    EXPECT_EQ(verdict["weekRank"], 1);
    EXPECT_EQ(verdict["weekSize"], 1);
    EXPECT_TRUE(verdict["figures"].is_object()) << verdict.dump();

    // The same game again, under another name: the game is used.
    Answer again = client.post("/api/v1/submissions",
                               submission(replaced(journal, " text Seeded", " text Again"), "Again", game).dump());
    ASSERT_EQ(again.status, 202);
    EXPECT_EQ(again.body["status"], "rejected");
    EXPECT_NE(again.body.value("reason", "").find("game: the game was used"), std::string::npos) << again.body.dump();
    EXPECT_EQ(client.get("/api/v1/boards/week").body["total"], 1);
    EXPECT_EQ(server.stop(), 0);
}

TEST_P(IssuedGames, GamesTheServerCannotVouchForAreRefused) {
    const std::vector<std::string>& args = args_;
    ServerProcess server(args);
    ApiClient client(server.port());
    const auto [first, seed] = issue(client);
    const std::string journal = playedOnIssuedSeed(seed, "Seeded");
    const std::string seedLine = std::to_string(simtest::timeline::kTrialBuilt) + " seed " + std::to_string(seed);
    ASSERT_NE(journal.find(seedLine), std::string::npos) << journal;
    // A day old: the database is told so behind the server's back.
    const auto [old, oldSeed] = issue(client);
    {
        std::unique_ptr<server::SqlConnection> db =
            args[0] == "--data" ? server::openSqlite(args[1] + "/board.sqlite3") : server::openPostgres(args[1]);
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
        {"a format-1 journal with no seed line", idleTrialJournal(5, "Seeded"), issue(client).first,
         "format 1 lets the clock steer", true},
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
    ServerProcess server(args_);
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

    Answer other =
        client.post("/api/v1/submissions", submission(idleTrialJournal(6, "Other"), "Other", "").dump(), key);
    EXPECT_EQ(other.status, 409);
    EXPECT_TRUE(other.body.contains("error")) << other.body.dump();
    // The key names the whole body: the same journal with another claim is another submission.
    json reclaimed = json::parse(body);
    reclaimed["claim"]["name"] = "Retried";
    Answer renamed = client.post("/api/v1/submissions", reclaimed.dump(), key);
    EXPECT_EQ(renamed.status, 409) << renamed.body.dump();
    EXPECT_EQ(client.post("/api/v1/submissions", body, {{"Idempotency-Key", "a b"}}).status, 400);
    // 1 to 128 characters.
    const std::string refused = submission(idleTrialJournal(6, "Long"), "Long", "").dump();
    EXPECT_EQ(client.post("/api/v1/submissions", refused, {{"Idempotency-Key", std::string(128, 'k')}}).status, 202);
    EXPECT_EQ(client.post("/api/v1/submissions", refused, {{"Idempotency-Key", std::string(129, 'k')}}).status, 400);
    EXPECT_EQ(client.post("/api/v1/submissions", refused, {{"Idempotency-Key", "k"}}).status, 202);
    EXPECT_EQ(client.get("/api/v1/boards/alltime").body["total"], 1);
    EXPECT_EQ(server.stop(), 0);
}

// One session, two games, each on a seed of its own: "Retry" after the first result begins the
// second in the frame the first is recorded. Each game's journal is the session's up to its own
// result; the second counts alone, whatever the first one wrote.
TEST_P(IssuedGames, TheSessionsSecondGameCountsAloneOnItsOwnSeed) {
    using simtest::tap;
    ServerProcess server(args_);
    ApiClient client(server.port());
    // Idle games: where their screens come does not hang on the seed, so one run finds them.
    const long long confirm1 = 1571 + 60;
    std::string script = "0 seed 5\n" + tap(simtest::timeline::kTitleOpen, "Z") + "1576 text One\n" +
                         std::to_string(confirm1) + " key RSHIFT down\n" + std::to_string(confirm1) +
                         " key LCONTROL down\n" + std::to_string(confirm1 + 20) + " key RSHIFT up\n" +
                         std::to_string(confirm1 + 20) + " key LCONTROL up\n";
    simtest::Run probe = playScript(script, 6000);
    std::vector<long long> games, results, writes;
    for (const std::string& line : probe.events("scene")) {
        if (simtest::numberField(line, "id") == 10) games.push_back(simtest::Run::frameField(line));
        if (simtest::numberField(line, "id") == 20) results.push_back(simtest::Run::frameField(line));
    }
    for (const std::string& line : probe.events("ranking-write")) writes.push_back(simtest::Run::frameField(line));
    ASSERT_EQ(games.size(), 2u);
    ASSERT_GE(results.size(), 2u);
    ASSERT_EQ(writes.size(), 1u);
    ASSERT_EQ(games[1], writes[0]) << "Retry builds the next game in the frame the result is recorded";
    const long long confirm2 = results[1] + 60;
    script += std::to_string(results[1] + 5) + " text Two\n" + tap(confirm2 - 10, "DOWN") + std::to_string(confirm2) +
              " key RSHIFT down\n" + std::to_string(confirm2) + " key LCONTROL down\n";
    const simtest::Run both = playScript(script, confirm2 + 200);
    const std::vector<std::string> written = both.events("ranking-write");
    ASSERT_EQ(written.size(), 2u);
    const long long write2 = simtest::Run::frameField(written[1]);

    const auto [game1, seed1] = issue(client);
    const auto [game2, seed2] = issue(client);
    const std::string reseeds = std::to_string(games[0]) + " seed " + std::to_string(seed1) + "\n" +
                                std::to_string(games[1]) + " seed " + std::to_string(seed2) + "\n";
    auto journalTo = [&](long long end) {
        std::string lines;
        std::istringstream in(sortedScript(script + reseeds));
        for (std::string line; std::getline(in, line);)
            if (frameOfLine(line) < end) lines += line + "\n";
        return "torumerika-journal 3 " + platform::gameRelease() + "\n" + lines + std::to_string(end) + " end\n";
    };
    Answer first = client.post("/api/v1/submissions", submission(journalTo(writes[0] + 1), "One", game1).dump());
    ASSERT_EQ(first.status, 202) << first.body.dump();
    EXPECT_EQ(client.verdict(first.body["id"])["status"], "accepted");
    // The first game's record claimed for the second: not what the second game wrote.
    const std::string second = journalTo(write2 + 1);
    Answer wrong = client.post("/api/v1/submissions", submission(second, "One", game2).dump());
    ASSERT_EQ(wrong.status, 202) << wrong.body.dump();
    json verdict = client.verdict(wrong.body["id"]);
    EXPECT_EQ(verdict["status"], "rejected");
    EXPECT_NE(verdict.value("reason", "").find("name"), std::string::npos) << verdict.dump();
    // Its own record, under its own (fresh) game: accepted, and the board holds both games once.
    const auto [game3, seed3] = issue(client);
    const std::string own =
        replaced(second, " seed " + std::to_string(seed2) + "\n", " seed " + std::to_string(seed3) + "\n");
    Answer right = client.post("/api/v1/submissions", submission(own, "Two", game3).dump());
    ASSERT_EQ(right.status, 202) << right.body.dump();
    verdict = client.verdict(right.body["id"]);
    EXPECT_EQ(verdict["status"], "accepted") << verdict.dump();
    const json board = client.get("/api/v1/boards/alltime").body;
    EXPECT_EQ(board["total"], 2) << board.dump();
    // The whole session on one issued seed, the second game going on from the first's source:
    // both results are the issued game's, and one journal brings one record.
    const auto [game4, seed4] = issue(client);
    const std::string seedLine1 = std::to_string(games[0]) + " seed " + std::to_string(seed1) + "\n";
    const std::string seedLine2 = std::to_string(games[1]) + " seed " + std::to_string(seed2) + "\n";
    const std::string whole = replaced(replaced(second, seedLine2, ""), seedLine1,
                                       std::to_string(games[0]) + " seed " + std::to_string(seed4) + "\n");
    Answer two = client.post("/api/v1/submissions", submission(whole, "One", game4).dump());
    ASSERT_EQ(two.status, 202) << two.body.dump();
    verdict = client.verdict(two.body["id"]);
    EXPECT_EQ(verdict["status"], "rejected");
    EXPECT_NE(verdict.value("reason", "").find("the replay wrote 2 records"), std::string::npos) << verdict.dump();
    EXPECT_EQ(client.get("/api/v1/boards/alltime").body["total"], 2);
    EXPECT_EQ(server.stop(), 0);
}

INSTANTIATE_TEST_SUITE_P(, IssuedGames, ::testing::Values("sqlite", "postgres"),
                         [](const auto& info) { return info.param; });

}  // namespace
