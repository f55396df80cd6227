// Two server processes over one PostgreSQL: each submission is verified by exactly one of them.

#include "server/api_client.h"
#include "server/game_journals.h"
#include "server/issued_games.h"
#include "server/server_process.h"

#include <gtest/gtest.h>

namespace servertest {
// Defined in verification_test.cpp, so both files must be linked into one program, where they
// share one cluster.
PostgresCluster& postgres();
}

namespace {

using namespace servertest;

TEST(TwoServers, OnePostgresBoardVerifiesEverySubmissionExactlyOnce) {
    ASSERT_TRUE(postgres().running());
    const std::string url = postgres().newDatabase();
    const std::string database = url.substr(url.rfind('/') + 1);
    // One client sends them all, more than a client may have waiting by default.
    std::vector<std::string> args = {"--database", url, "--workers", "2", "--rate", "0", "--pending-limit", "1000"};
    if (TORUMERIKA_SANITIZED) args.insert(args.end(), {"--replay-memory-mb", "0"});
    ServerProcess first(args);
    ServerProcess second(args);
    ApiClient a(first.port()), b(second.port());
    std::vector<std::string> ids;
    for (std::uint32_t seed = 1; seed <= 24; ++seed) {
        const std::string name = "P" + std::to_string(seed);
        ApiClient& client = seed % 2 ? a : b;
        Answer answer =
            client.submit(idleTrialJournal(5, name, seed), claimOf({name, 1, 0, 0}), pinnedGame(client, args, seed));
        ASSERT_EQ(answer.status, 202);
        ids.push_back(answer.body["id"]);
    }
    for (const std::string& id : ids) EXPECT_EQ(b.verdict(id)["status"], "accepted");
    // Each was taken once, judged once, and holds one record; both processes took their share.
    EXPECT_EQ(postgres().psql(database, "SELECT count(*) FROM submissions WHERE attempts <> 1"), "0");
    EXPECT_EQ(postgres().psql(database, "SELECT count(*) FROM records"), "24");
    EXPECT_EQ(postgres().psql(database, "SELECT count(DISTINCT split_part(lease_owner, ':', 2)) FROM submissions"),
              "2");
    const std::string owners = postgres().psql(
        database, "SELECT count(*) FROM (SELECT 1 FROM submissions GROUP BY id HAVING count(*) > 1) AS twice");
    EXPECT_EQ(owners, "0");
    EXPECT_EQ(first.stop(), 0);
    EXPECT_EQ(second.stop(), 0);
}

}  // namespace
