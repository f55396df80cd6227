// The board's pages asked for compressed, as every browser asks: each inflates to the page asked
// plainly, and the first page, kept compressed between records, shows a record as soon as the
// plain page does.

#include "server/api_client.h"
#include "server/board_store.h"
#include "server/server_process.h"
#include "server/sql_connection.h"

#include <gtest/gtest.h>
#include <zlib.h>

namespace {

using namespace servertest;

// Unpacks a whole gzip body in one call. Failures come back as text in parentheses, so the
// caller's comparison with the plain page fails and prints the reason.
std::string inflated(const std::string& packed) {
    z_stream z{};
    // 15 is the largest window (32 KiB), and adding 16 makes zlib take the gzip wrapper only: a
    // bare zlib or deflate stream ends as "(not gzip)".
    if (inflateInit2(&z, 15 + 16) != Z_OK) return "(no inflater)";
    // The output has a fixed 1 MiB of room. A longer page would not reach Z_STREAM_END in the
    // single call below and would be reported as "(not gzip)" too.
    std::string out(1 << 20, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
    z.avail_in = static_cast<uInt>(packed.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    const int done = inflate(&z, Z_FINISH);
    out.resize(z.total_out);
    inflateEnd(&z);
    return done == Z_STREAM_END ? out : "(not gzip)";
}

// Writes one accepted submission and its record under the same id, which also serves as the game
// digest, so each k may be used once per database. The id is 32 hex digits: k = 5 gives 26 zeros
// and then abc005.
void addRecord(server::SqlConnection& db, int k, long long points) {
    char id[40];
    std::snprintf(id, sizeof id, "%032x", 0xabc000 + k);
    const std::string name = "P" + std::to_string(k % 7);
    db.run(
        "INSERT INTO submissions (id, journal, claim_name, claim_level, claim_points, claim_progress, status,"
        " submitted_at) VALUES ($1, '', $2, 1, $3, 0, 'accepted', 0)",
        {std::string(id), name, points});
    db.run(
        "INSERT INTO records (id, name, level, points, level_progress, at, week, game_digest, later_all,"
        " later_week) VALUES ($1, $2, 1, $3, 0, 0, 'old', $1, 0, 0)",
        {std::string(id), name, points});
}

TEST(PackedAnswers, CompressedPagesAreThePlainPagesAndTheFirstFollowsNewRecords) {
    const std::string data = tempFolder("packed-answers");
    { server::BoardStore migrate(data + "/board.sqlite3", "", 1); }
    {
        std::unique_ptr<server::SqlConnection> db = server::openSqlite(data + "/board.sqlite3");
        db->begin();
        // Points run from 1000 to 2290 without a tie. The names repeat every seven records, so P3
        // holds 19 of the 130.
        for (int k = 0; k < 130; ++k) addRecord(*db, k, 1000 + 10 * k);
        // Committed, and the connection closed at the end of the block, before the server starts
        // on the same file.
        db->commit();
    }
    std::vector<std::string> args = {"--data", data, "--shared-board-file", "--rate", "0"};
    if (TORUMERIKA_SANITIZED) args.insert(args.end(), {"--replay-memory-mb", "0"});
    ServerProcess server(args);
    httplib::Client http("127.0.0.1", server.port());
    http.set_decompress(false);  // the compressed bytes as they came
    // Fetches one path plainly and then compressed, and returns both bodies with the second
    // inflated. If either request fails, the pair is two equal empty strings, so the EXPECT_TRUE
    // is what reports it.
    auto both = [&](const std::string& path) {
        auto plain = http.Get(path.c_str());
        auto packed = http.Get(path.c_str(), {{"Accept-Encoding", "gzip, deflate, br"}});
        EXPECT_TRUE(plain && packed) << path;
        if (!plain || !packed) return std::pair<std::string, std::string>{};
        EXPECT_EQ(packed->status, 200) << path;
        EXPECT_EQ(packed->get_header_value("Content-Encoding"), "gzip") << path;
        return std::pair{plain->body, inflated(packed->body)};
    };
    // The id addRecord made for k = 5.
    const std::string around = "/api/v1/boards/alltime?n=3&around=" + std::string(26, '0') + "abc005";
    // The all-time page is asked for twice in a row, so that a repeated answer is compared as well
    // as the first one.
    for (const std::string& path :
         {std::string("/api/v1/boards/alltime"), std::string("/api/v1/boards/alltime"),
          std::string("/api/v1/boards/alltime?offset=100&limit=20"), std::string("/api/v1/boards/alltime?name=P3"),
          around, std::string("/api/v1/boards/week")}) {
        const auto [plain, packed] = both(path);
        EXPECT_EQ(packed, plain) << path;
        // Two identical error bodies would pass the comparison above; this shows that the page
        // really is a board.
        EXPECT_NE(plain.find("\"total\""), std::string::npos) << path;
    }

    // A new first record, written behind the server's back as `review accept` does.
    {
        std::unique_ptr<server::SqlConnection> db = server::openSqlite(data + "/board.sqlite3");
        // 999999 beats the highest earlier score, 2290, so the record belongs on the first page.
        addRecord(*db, 500, 999999);
    }
    std::string plain;
    // The server may notice the new row late, so the plain page is polled, with 5 seconds of
    // pauses at most, until its total goes from 130 to 131.
    for (int k = 0; k < 100 && plain.find("\"total\":131") == std::string::npos; ++k) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        plain = http.Get("/api/v1/boards/alltime")->body;
    }
    ASSERT_NE(plain.find("\"total\":131"), std::string::npos) << plain.substr(0, 200);
    // No more waiting here: once the plain page has shown the record, the very next compressed one
    // must show it too.
    const auto [again, packed] = both("/api/v1/boards/alltime");
    EXPECT_EQ(packed, again);
    EXPECT_NE(packed.find("999999"), std::string::npos);
}

}  // namespace
