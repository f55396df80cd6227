// Each client's share of the server, and the edges of its HTTP: whose address a request is
// counted to (behind a trusted proxy, and not for the game's page files), how many of one
// client's submissions may wait and in what turn they are served, what a refused body leaves
// behind, what the board prunes, and headers no honest client sends.

#include "server/api_client.h"
#include "server/game_journals.h"
#include "server/issued_games.h"
#include "server/raw_connection.h"
#include "server/server_process.h"
#include "server/sql_connection.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

using namespace servertest;

std::vector<std::string> sharesArgs(const std::string& data, std::vector<std::string> more) {
    std::vector<std::string> args = {"--data", data, "--workers", "1"};
    if (TORUMERIKA_SANITIZED) args.insert(args.end(), {"--replay-memory-mb", "0"});
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

int statusFrom(httplib::Client& http, const std::string& path, const httplib::Headers& headers = {}) {
    httplib::Result r = http.Get(path.c_str(), headers);
    return r ? r->status : 0;
}

TEST(ClientShares, ATrustedProxyNamesTheClientAndNoOneElseDoes) {
    struct Case {
        const char* what;
        std::vector<std::string> options;
        httplib::Headers first, second;
        bool apart;  // the two count to buckets of their own
    };
    const Case cases[] = {
        {"X-Forwarded-For from the proxy",
         {"--trust-proxy", "127.0.0.0/8"},
         {{"X-Forwarded-For", "203.0.113.1"}},
         {{"X-Forwarded-For", "203.0.113.2"}},
         true},
        {"Forwarded from the proxy",
         {"--trust-proxy", "127.0.0.1"},
         {{"Forwarded", "for=203.0.113.1;proto=https"}},
         {{"Forwarded", "for=\"[2001:db8::2]:4711\""}},
         true},
        {"the client's own claim before the proxy's",
         {"--trust-proxy", "127.0.0.1/32"},
         {{"X-Forwarded-For", "198.51.100.7, 203.0.113.1"}},
         {{"X-Forwarded-For", "198.51.100.7, 203.0.113.2"}},
         true},
        {"no proxy trusted", {}, {{"X-Forwarded-For", "203.0.113.1"}}, {{"X-Forwarded-For", "203.0.113.2"}}, false},
        {"another proxy trusted",
         {"--trust-proxy", "10.0.0.0/8"},
         {{"X-Forwarded-For", "203.0.113.1"}},
         {{"X-Forwarded-For", "203.0.113.2"}},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> options = {"--rate", "1", "--burst", "2"};
        options.insert(options.end(), c.options.begin(), c.options.end());
        ServerProcess server(sharesArgs(tempFolder("proxy"), options));
        httplib::Client http("127.0.0.1", server.port());
        EXPECT_EQ(statusFrom(http, "/api/v1/boards/alltime", c.first), 200);
        EXPECT_EQ(statusFrom(http, "/api/v1/boards/alltime", c.first), 200);
        EXPECT_EQ(statusFrom(http, "/api/v1/boards/alltime", c.first), 429);
        EXPECT_EQ(statusFrom(http, "/api/v1/boards/alltime", c.second), c.apart ? 200 : 429);
    }
}

TEST(ClientShares, TheGamesPageFilesAreNotCountedAgainstTheApisRate) {
    ServerProcess server(sharesArgs(tempFolder("page-rate"), {"--rate", "1", "--burst", "2"}));
    httplib::Client http("127.0.0.1", server.port());
    // The server has no --play folder: each file is a 404, but none is a 429.
    for (int k = 0; k < 10; ++k) EXPECT_EQ(statusFrom(http, "/play/torumerika.data"), 404);
    EXPECT_EQ(statusFrom(http, "/api/v1/boards/alltime"), 200);
}

TEST(ClientShares, HeadersNoHonestClientSendsAndAGameAskedForWithoutABody) {
    ServerProcess server(sharesArgs(tempFolder("edges"), {"--rate", "0"}));
    struct Case {
        const char* what;
        std::string request;
        const char* status;
    };
    const Case cases[] = {
        {"two lengths",
         "POST /api/v1/submissions HTTP/1.1\r\nHost: x\r\nContent-Length: 2\r\nContent-Length: 30\r\n\r\n{}",
         "HTTP/1.1 400"},
        {"a list of lengths", "POST /api/v1/submissions HTTP/1.1\r\nHost: x\r\nContent-Length: 2, 30\r\n\r\n{}",
         "HTTP/1.1 400"},
        {"a length that is no number", "POST /api/v1/games HTTP/1.1\r\nHost: x\r\nContent-Length: +2\r\n\r\n{}",
         "HTTP/1.1 400"},
        {"the same length twice",
         "POST /api/v1/games HTTP/1.1\r\nHost: x\r\nContent-Length: 2\r\nContent-Length: 2\r\n\r\n{}", "HTTP/1.1 201"},
        {"a new game, no body, no length", "POST /api/v1/games HTTP/1.1\r\nHost: x\r\n\r\n", "HTTP/1.1 201"},
        {"a submission without its length", "POST /api/v1/submissions HTTP/1.1\r\nHost: x\r\n\r\n", "HTTP/1.1 411"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RawConnection raw(server.port());
        raw.send(c.request);
        const auto start = std::chrono::steady_clock::now();
        const std::string answer = raw.receive(3000);
        EXPECT_EQ(answer.rfind(c.status, 0), 0u) << answer;
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    }
}

TEST(ClientShares, OneClientsWaitingSubmissionsAreCappedAndClientsAreServedInTurn) {
    // Each replay takes a second: the order they are taken in shows.
    const std::string runner = tempFolder("turn-runner") + "/runner";
    // It serves no replays (--serve), so each one is a process of its own and takes its second.
    std::ofstream(runner) << "#!/bin/sh\n[ \"$1\" = --serve ] && exit 2\nsleep 1\nexec " << TORUMERIKA_RUNNER_BIN
                          << " \"$@\"\n";
    fs::permissions(runner, fs::perms::owner_all);
    // Games are pinned in the database behind the server's back.
    const std::vector<std::string> args =
        sharesArgs(tempFolder("turns"), {"--rate", "0", "--pending-limit", "3", "--trust-proxy", "127.0.0.1",
                                         "--runner", runner, "--shared-board-file"});
    ServerProcess server(args);
    ApiClient client(server.port());
    auto bodyFor = [&](std::uint32_t seed) {
        const std::string name = "T" + std::to_string(seed);
        json body{{"journal", idleTrialJournal(5, name, seed)},
                  {"claim", claimOf({name, 1, 0, 0})},
                  {"game", pinnedGame(client, args, seed)}};
        return body.dump();
    };
    auto submitAs = [&](const std::string& address, const std::string& body) {
        return client.post("/api/v1/submissions", body, {{"X-Forwarded-For", address}});
    };
    // Every game is made first, so that the five arrive within the second the first one's
    // replay takes, however long a busy machine takes to play the games.
    std::vector<std::string> bodies;
    for (std::uint32_t seed = 1; seed <= 5; ++seed) bodies.push_back(bodyFor(seed));
    std::vector<std::string> flood;
    for (int k = 0; k < 3; ++k) {
        Answer a = submitAs("203.0.113.66", bodies[k]);
        ASSERT_EQ(a.status, 202) << a.body.dump();
        flood.push_back(a.body["id"]);
    }
    Answer capped = submitAs("203.0.113.66", bodies[3]);
    EXPECT_EQ(capped.status, 429);
    EXPECT_TRUE(capped.body["error"].is_string());
    Answer other = submitAs("198.51.100.1", bodies[4]);
    ASSERT_EQ(other.status, 202);
    // The other client's one submission goes before the flooder's second and third.
    EXPECT_EQ(client.verdict(other.body["id"], 60)["status"], "accepted");
    EXPECT_NE(client.get("/api/v1/submissions/" + flood[2]).body["status"], "accepted");
    for (const std::string& id : flood) EXPECT_EQ(client.verdict(id, 60)["status"], "accepted");
    // Judged, they leave room for more.
    EXPECT_EQ(submitAs("203.0.113.66", bodyFor(6)).status, 202);
}

TEST(ClientShares, AReasonShowsNoServerPath) {
    const std::string runner = tempFolder("talking-runner") + "/runner";
    std::ofstream(runner) << "#!/bin/sh\necho \"torumerika-sim: cannot read /tmp/torumerika-server-Ab12/replay-4242-0/"
                             "in.journal: gone\" >&2\nexit 1\n";
    fs::permissions(runner, fs::perms::owner_all);
    const std::vector<std::string> args =
        sharesArgs(tempFolder("reason"), {"--rate", "0", "--runner", runner, "--shared-board-file"});
    ServerProcess server(args);
    ApiClient client(server.port());
    Answer a = client.submit(idleTrialJournal(5, "Path", 9), claimOf({"Path", 1, 0, 0}), pinnedGame(client, args, 9));
    ASSERT_EQ(a.status, 202);
    const json verdict = client.verdict(a.body["id"], 30);
    ASSERT_EQ(verdict["status"], "rejected");
    const std::string reason = verdict["reason"];
    EXPECT_NE(reason.find("cannot read"), std::string::npos) << reason;
    EXPECT_NE(reason.find(": gone"), std::string::npos) << reason;
    for (const char* hidden : {"/tmp", "4242", "torumerika-server-"})
        EXPECT_EQ(reason.find(hidden), std::string::npos) << reason;
}

TEST(ClientShares, ARefusedBodyIsNotKeptAndOldGamesKeysAndRefusalsArePruned) {
    const std::string data = tempFolder("prune");
    const std::vector<std::string> args = sharesArgs(data, {"--rate", "0"});
    const std::string refusedJournal = "not a journal\n" + std::string(1 << 20, '#') + "\n";
    std::string refused;
    {
        ServerProcess server(args);
        ApiClient client(server.port());
        for (int k = 0; k < 2; ++k) EXPECT_EQ(client.post("/api/v1/games", "").status, 201);
        json body{{"journal", refusedJournal}, {"claim", claimOf({"Big", 1, 0, 0})}};
        Answer a = client.post("/api/v1/submissions", body.dump(), {{"Idempotency-Key", "refused-1"}});
        ASSERT_EQ(a.status, 202);
        ASSERT_EQ(a.body["status"], "rejected");
        refused = a.body["id"];
        EXPECT_EQ(server.stop(), 0);
    }
    const long long day = 86400000;
    {
        auto db = server::openSqlite(data + "/board.sqlite3", false);
        // The megabyte is not on the disk: its digest and the reason are.
        auto kept = db->run("SELECT length(journal), journal_digest, reason FROM submissions WHERE id = $1", {refused});
        ASSERT_EQ(kept.size(), 1u);
        EXPECT_EQ(kept[0][0], "0");
        EXPECT_EQ(kept[0][1].value_or("").size(), 64u);
        EXPECT_FALSE(kept[0][2].value_or("").empty());
        EXPECT_LT(fs::file_size(data + "/board.sqlite3"), 512u * 1024);
        // One game issued three days ago, the other now; the key and the refusal a month old.
        db->run("UPDATE games SET issued_at = issued_at - $1 WHERE id = (SELECT min(id) FROM games)", {3 * day});
        db->run("UPDATE idempotency SET at = at - $1", {31 * day});
        db->run("UPDATE submissions SET decided_at = decided_at - $1", {31 * day});
    }
    {
        ServerProcess server(args);
        for (int k = 0; k < 100 && server.log().find("pruned") == std::string::npos; ++k)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_NE(server.log().find("pruned 3 "), std::string::npos) << server.log();
        EXPECT_EQ(server.stop(), 0);
    }
    auto db = server::openSqlite(data + "/board.sqlite3", false);
    EXPECT_EQ(db->run("SELECT count(*) FROM games")[0][0], "1");
    EXPECT_EQ(db->run("SELECT count(*) FROM idempotency")[0][0], "0");
    EXPECT_EQ(db->run("SELECT count(*) FROM submissions")[0][0], "0");
}

}  // namespace
