#pragma once
// Games the server issues, pinned behind its back: the database is told the game's seed (so that
// a journal played once serves every server of a test) and that it was issued two minutes ago
// (as long before as live play needs, within the seed's window).

#include "server/api_client.h"
#include "server/sql_connection.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace servertest {

// `args` are the server's (`--data DIR` or `--database URL` first). Empty when the server issued
// none.
inline std::string pinnedGame(ApiClient& client, const std::vector<std::string>& args, std::uint32_t seed,
                              long long issuedAgoMs = 120000) {
    Answer a = client.post("/api/v1/games", "");
    if (a.status != 201 || !a.body.is_object()) return "";  // the server gone: the caller says so
    const std::string game = a.body.value("game", "");
    std::unique_ptr<server::SqlConnection> db =
        args.at(0) == "--data" ? server::openSqlite(args.at(1) + "/board.sqlite3") : server::openPostgres(args.at(1));
    db->run("UPDATE games SET seed = $1, issued_at = issued_at - $2 WHERE id = $3",
            {static_cast<long long>(seed), issuedAgoMs, game});
    return game;
}

}  // namespace servertest

namespace servertest {

// Every game issued so far is told it was issued `ms` earlier: a client's game, whose id the
// test never sees, then reads as played live.
inline void issuedEarlier(const std::vector<std::string>& args, long long ms = 60000) {
    std::unique_ptr<server::SqlConnection> db =
        args.at(0) == "--data" ? server::openSqlite(args.at(1) + "/board.sqlite3") : server::openPostgres(args.at(1));
    db->run("UPDATE games SET issued_at = issued_at - $1", {ms});
}

}  // namespace servertest
