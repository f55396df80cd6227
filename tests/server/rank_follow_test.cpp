// Two server processes over one PostgreSQL: each one's boards show the records the other
// accepted, in the same order and with the same ranks as the database's own count.

#include "server/api_client.h"
#include "server/game_journals.h"
#include "server/issued_games.h"
#include "server/server_process.h"
#include "server/sql_connection.h"

#include <gtest/gtest.h>

#include <sstream>

namespace servertest {
PostgresCluster& postgres();
}

namespace {

using namespace servertest;

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) out.push_back(line);
    return out;
}

std::vector<std::string> recordsOf(const json& page) {
    std::vector<std::string> out;
    for (const json& e : page["entries"]) out.push_back(e.value("record", ""));
    return out;
}

TEST(RankFollow, EachProcessRanksTheRecordsTheOtherAccepted) {
    ASSERT_TRUE(postgres().running());
    const std::string url = postgres().newDatabase();
    const std::string database = url.substr(url.rfind('/') + 1);
    std::vector<std::string> args = {"--database", url, "--workers", "1", "--rate", "0"};
    if (TORUMERIKA_SANITIZED) args.insert(args.end(), {"--replay-memory-mb", "0"});
    ServerProcess first(args);
    ServerProcess second(args);
    ApiClient a(first.port()), b(second.port());
    // Games of equal points, judged by whichever process takes them: every tie rule in play.
    std::vector<std::string> ids;
    for (std::uint32_t seed = 1; seed <= 6; ++seed) {
        const std::string name = "F" + std::to_string(seed);
        ApiClient& client = seed % 2 ? a : b;
        Answer answer =
            client.submit(idleTrialJournal(5, name, seed), claimOf({name, 1, 0, 0}), pinnedGame(client, args, seed));
        ASSERT_EQ(answer.status, 202);
        ids.push_back(answer.body["id"]);
    }
    for (const std::string& id : ids) ASSERT_EQ(a.verdict(id)["status"], "accepted");
    const std::string order = "SELECT id FROM records ORDER BY points DESC, later_all, seq DESC";
    std::vector<std::string> expected = lines(postgres().psql(database, order));
    ASSERT_EQ(expected.size(), 6u);
    for (ApiClient* client : {&a, &b}) {
        // A verdict the other process wrote a moment ago is followed within its notification.
        json page;
        for (int k = 0; k < 50; ++k) {
            page = client->get("/api/v1/boards/alltime").body;
            if (page.value("total", 0) == 6) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        EXPECT_EQ(page["total"], 6);
        EXPECT_EQ(recordsOf(page), expected);
        EXPECT_EQ(recordsOf(client->get("/api/v1/boards/week").body), expected);
        for (std::size_t k = 0; k < expected.size(); ++k) {
            const json around = client->get("/api/v1/boards/alltime?around=" + expected[k] + "&n=0").body;
            ASSERT_EQ(around["entries"].size(), 1u) << around.dump();
            EXPECT_EQ(around["entries"][0]["rank"], k + 1);
            EXPECT_EQ(client->get("/api/v1/submissions/" + expected[k]).body["rank"], k + 1);
        }
    }
    // A record committed by a process that sent no notification (its connection dropped before
    // the commit's message went out) is still taken in, by the high-water mark.
    const std::string id(32, 'e');
    postgres().psql(
        database,
        "INSERT INTO submissions (id, journal, claim_name, claim_level, claim_points, claim_progress,"
        " status, submitted_at) VALUES ('" +
            id +
            "', '', 'Quiet', 1, 500, 0, 'accepted', 0);"
            "INSERT INTO records (id, name, level, points, level_progress, at, week, game_digest, later_all,"
            " later_week) VALUES ('" +
            id + "', 'Quiet', 1, 500, 0, 0, 'old', 'quiet', 0, 0)");
    for (ApiClient* client : {&a, &b}) {
        json page;
        for (int k = 0; k < 100; ++k) {
            page = client->get("/api/v1/boards/alltime?limit=1").body;
            if (page.value("total", 0) == 7) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        EXPECT_EQ(page["total"], 7);
        EXPECT_EQ(recordsOf(page), std::vector<std::string>{id});
    }
    EXPECT_EQ(first.stop(), 0);
    EXPECT_EQ(second.stop(), 0);
}

}  // namespace

namespace {

// A SQLite board shared with other processes (`--shared-board-file`): what one of them writes
// while the server runs, as `review accept` does, is on the server's boards within a second or two.
TEST(RankFollow, ASharedSqliteFileIsFollowedWithoutNotices) {
    const std::string data = tempFolder("rank-follow-sqlite");
    std::vector<std::string> args = {"--data", data, "--shared-board-file", "--rate", "0"};
    if (TORUMERIKA_SANITIZED) args.insert(args.end(), {"--replay-memory-mb", "0"});
    ServerProcess server(args);
    ApiClient client(server.port());
    ASSERT_EQ(client.get("/api/v1/boards/alltime").body["total"], 0);
    {
        std::unique_ptr<server::SqlConnection> db = server::openSqlite(data + "/board.sqlite3");
        const std::string id(32, 'f');
        db->run(
            "INSERT INTO submissions (id, journal, claim_name, claim_level, claim_points, claim_progress, status,"
            " submitted_at) VALUES ($1, '', 'Other', 1, 300, 0, 'accepted', 0)",
            {id});
        db->run(
            "INSERT INTO records (id, name, level, points, level_progress, at, week, game_digest, later_all,"
            " later_week) VALUES ($1, 'Other', 1, 300, 0, 0, 'old', 'other', 0, 0)",
            {id});
    }
    json page;
    for (int k = 0; k < 100; ++k) {
        page = client.get("/api/v1/boards/alltime").body;
        if (page.value("total", 0) == 1) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_EQ(page["total"], 1);
    EXPECT_EQ(recordsOf(page), std::vector<std::string>{std::string(32, 'f')});
}

}  // namespace
