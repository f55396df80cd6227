// The board page as a player uses it, in headless Chromium: a search finds the records of the
// very name typed, whatever characters a query would read otherwise.

#include "server/api_client.h"
#include "server/iso_week.h"
#include "server/server_process.h"
#include "server/sql_connection.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using namespace servertest;

// Records ranked before only issued games were, put in behind the server's back as a board that
// ranked them then keeps them.
void putRecords(const std::string& board, const std::vector<std::string>& names) {
    std::unique_ptr<server::SqlConnection> db = server::openSqlite(board);
    const long long now = server::nowMs();
    int k = 0;
    for (const std::string& name : names) {
        char id[33];
        std::snprintf(id, sizeof id, "%032x", ++k);
        db->run(
            "INSERT INTO submissions (id, journal, claim_name, claim_level, claim_points, claim_progress, status,"
            " submitted_at, decided_at) VALUES ($1, 'j', $2, 1, $3, 0, 'accepted', $4, $4)",
            {std::string(id), name, 100LL * k, now});
        db->run(
            "INSERT INTO records (id, name, level, points, level_progress, at, week, game_digest, later_all,"
            " later_week) VALUES ($1, $2, 1, $3, 0, $4, 'old', $5, 0, 0)",
            {std::string(id), name, 100LL * k, now, "before fair play " + std::to_string(k)});
    }
}

TEST(BoardPage, ASearchFindsTheNameTyped) {
    const std::string data = tempFolder("board-page");
    std::vector<std::string> args = {"--data", data, "--shared-board-file", "--rate", "0"};
    if (TORUMERIKA_SANITIZED) args.insert(args.end(), {"--replay-memory-mb", "0"});
    { ServerProcess first(args); }  // makes the board
    // Names a query string would split, turn to a space, cut off at a fragment or read as escapes.
    // The server finds names in the form it folds them to at its start.
    putRecords(data + "/board.sqlite3", {"A&B", "A", "x+y", "x y", "#1", "100%25", "100%"});
    ServerProcess server(args);
    ApiClient client(server.port());
    ASSERT_EQ(client.get("/api/v1/boards/alltime").body["total"], 7);

    const std::string command = "node " TORUMERIKA_BOARD_SEARCH " http://127.0.0.1:" + std::to_string(server.port()) +
                                " 'A&B' 'x+y' '#1' '100%' 2>&1";
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char block[4096];
        for (std::size_t n; (n = fread(block, 1, sizeof block, p)) > 0;) out.append(block, n);
        EXPECT_EQ(pclose(p), 0) << out;
    }
    const json found = json::parse(out.substr(0, out.find('\n')), nullptr, false);
    ASSERT_TRUE(found.is_object()) << out;
    for (const char* name : {"A&B", "x+y", "#1", "100%"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(found[name]["rows"], json::array({name})) << found[name].dump();
        EXPECT_EQ(found[name]["status"], "") << found[name].dump();
    }
}

}  // namespace
