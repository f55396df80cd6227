// The system clock stepping two days on under a running server (libfaketime reading its offset
// from a file the test rewrites): the job in hand is not replayed again, a game issued before the
// step is still open after it, and one issued after it too; on SQLite and on PostgreSQL. And the
// database's own clock stepping under two servers: neither takes the other's job in hand.

#include "server/api_client.h"
#include "server/game_journals.h"
#include "server/issued_games.h"
#include "server/server_process.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <fstream>

namespace servertest {
PostgresCluster& postgres();
}

namespace {

using namespace servertest;

// A server whose clock is what `offsetFile` says, read again at every reading; its monotonic
// clock is left alone, as a step of the system clock leaves it.
std::unique_ptr<ServerProcess> steppedServer(const std::vector<std::string>& args, const std::string& offsetFile) {
    const char* library = "/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1";
    if (!fs::exists(library)) {
        ADD_FAILURE() << "libfaketime is not installed; scripts/install-deps.sh installs it";
        return nullptr;
    }
    std::ofstream(offsetFile) << "+0\n";
    const char* asan = std::getenv("ASAN_OPTIONS");
    const std::string sanitizer = asan ? asan : "";
    setenv("ASAN_OPTIONS", (sanitizer + (sanitizer.empty() ? "" : ":") + "verify_asan_link_order=0").c_str(), 1);
    const std::vector<std::pair<const char*, std::string>> fake = {{"LD_PRELOAD", library},
                                                                   {"FAKETIME_TIMESTAMP_FILE", offsetFile},
                                                                   {"FAKETIME_NO_CACHE", "1"},
                                                                   {"FAKETIME_DONT_FAKE_MONOTONIC", "1"}};
    for (const auto& [name, value] : fake) setenv(name, value.c_str(), 1);
    auto server = std::make_unique<ServerProcess>(args);
    for (const auto& [name, value] : fake) unsetenv(name);
    if (asan) setenv("ASAN_OPTIONS", sanitizer.c_str(), 1);
    else unsetenv("ASAN_OPTIONS");
    return server;
}

// A runner that waits `seconds` before it replays: the job stays in hand across the step.
std::string waitingRunner(int seconds) {
    const std::string path = tempFolder("runner") + "/waiting-runner";
    std::ofstream(path) << "#!/bin/sh\n[ \"$1\" = --serve ] && exit 2\nsleep " << seconds << "\nexec "
                        << TORUMERIKA_RUNNER_BIN << " \"$@\"\n";
    fs::permissions(path, fs::perms::owner_all);
    return path;
}

std::unique_ptr<server::SqlConnection> boardOf(const std::vector<std::string>& args) {
    return args.at(0) == "--data" ? server::openSqlite(args.at(1) + "/board.sqlite3")
                                  : server::openPostgres(args.at(1));
}

std::string statusOf(ApiClient& client, const std::string& id) {
    return client.get("/api/v1/submissions/" + id).body.value("status", "");
}

// A submission on an issued game whose replay a worker has in hand: its id, empty when it is not.
std::string inHand(ApiClient& client, const std::vector<std::string>& args, std::uint32_t seed) {
    Answer held =
        client.submit(idleTrialJournal(5, "Held", seed), claimOf({"Held", 1, 0, 0}), pinnedGame(client, args, seed));
    EXPECT_EQ(held.status, 202) << held.body.dump();
    const std::string id = held.body.value("id", "");
    for (int n = 0; n < 100 && statusOf(client, id) != "verifying"; ++n)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (statusOf(client, id) == "verifying") return id;
    ADD_FAILURE() << "no worker took " << id;
    return "";
}

class ClockJump : public ::testing::TestWithParam<const char*> {};

TEST_P(ClockJump, TwoDaysOnReplayNothingTwiceAndEndNoOpenGame) {
    const bool shared = std::string(GetParam()) == "postgres";
    std::vector<std::string> args;
    if (shared) {
        ASSERT_TRUE(postgres().running());
        args = {"--database", postgres().newDatabase()};
    } else {
        // The test pins its games in the board's file while the server runs.
        args = {"--data", tempFolder("jump"), "--shared-board-file"};
    }
    // Two workers: one holds the job across the step, the other is free to take it if its lease
    // seemed to run out.
    args.insert(args.end(), {"--workers", "2", "--rate", "0", "--runner", waitingRunner(4)});
    if (TORUMERIKA_SANITIZED) args.insert(args.end(), {"--replay-memory-mb", "0"});
    const std::string offset = tempFolder("clock") + "/offset";
    std::unique_ptr<ServerProcess> server = steppedServer(args, offset);
    ASSERT_TRUE(server && server->port() > 0);
    ApiClient client(server->port());

    const std::string before = pinnedGame(client, args, 41);
    ASSERT_FALSE(before.empty());
    const std::string heldId = inHand(client, args, 40);
    ASSERT_FALSE(heldId.empty());

    std::ofstream(offset) << "+2d\n";
    // The free worker looks four times a second: a second is time enough to take the job.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    EXPECT_EQ(client.verdict(heldId, 60)["status"], "accepted");
    EXPECT_EQ(boardOf(args)->run("SELECT attempts FROM submissions WHERE id = $1", {heldId}).at(0).at(0), "1");

    // The game issued before the step is open after it, and so is one issued after it.
    Answer late = client.submit(idleTrialJournal(5, "Before", 41), claimOf({"Before", 1, 0, 0}), before);
    ASSERT_EQ(late.status, 202) << late.body.dump();
    EXPECT_EQ(client.verdict(late.body["id"], 60)["status"], "accepted") << late.body.dump();
    const std::string after = pinnedGame(client, args, 42);
    Answer fresh = client.submit(idleTrialJournal(5, "After", 42), claimOf({"After", 1, 0, 0}), after);
    ASSERT_EQ(fresh.status, 202) << fresh.body.dump();
    EXPECT_EQ(client.verdict(fresh.body["id"], 60)["status"], "accepted") << fresh.body.dump();
    // The board's times stay with the board's clock: every verdict within a minute of its submission.
    EXPECT_EQ(
        boardOf(args)->run("SELECT count(*) FROM submissions WHERE abs(decided_at - submitted_at) > 60000").at(0).at(0),
        "0");
    const std::string log = server->log();
    EXPECT_EQ(log.find("taken over before its verdict"), std::string::npos) << log;
    EXPECT_NE(log.find("the system clock stepped +1728"), std::string::npos) << log;
    EXPECT_EQ(server->stop(), 0);
}

INSTANTIATE_TEST_SUITE_P(Boards, ClockJump, ::testing::Values("sqlite", "postgres"));

TEST(ClockJump, TheDatabasesClockTwoDaysOnTakesNoJobFromTheProcessHoldingIt) {
    const char* library = "/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1";
    ASSERT_TRUE(fs::exists(library)) << "libfaketime is not installed; scripts/install-deps.sh installs it";
    // PostgreSQL runs as another user when the test is root: the offset must be readable to it.
    const std::string folder = tempFolder("dbclock");
    fs::permissions(folder, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                fs::perms::others_read | fs::perms::others_exec);
    const std::string offset = folder + "/offset";
    std::ofstream(offset) << "+0\n";
    fs::permissions(offset,
                    fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
    PostgresCluster database("127.0.0.1", "",
                             {std::string("LD_PRELOAD=") + library, "FAKETIME_TIMESTAMP_FILE=" + offset,
                              "FAKETIME_NO_CACHE=1", "FAKETIME_DONT_FAKE_MONOTONIC=1"});
    ASSERT_TRUE(database.running());
    std::vector<std::string> args = {"--database", database.newDatabase(), "--workers", "2", "--rate", "0",
                                     "--runner",   waitingRunner(4)};
    if (TORUMERIKA_SANITIZED) args.insert(args.end(), {"--replay-memory-mb", "0"});
    ServerProcess first(args), second(args);
    ApiClient client(first.port());
    const std::string id = inHand(client, args, 43);
    ASSERT_FALSE(id.empty());
    std::ofstream(offset) << "+2d\n";
    const long long ahead =
        std::stoll(database.psql("postgres", "SELECT extract(epoch FROM clock_timestamp())::bigint")) -
        std::time(nullptr);
    EXPECT_GT(ahead, 86400) << "the database's clock did not step";
    // Three free workers in two processes look four times a second.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    EXPECT_EQ(client.verdict(id, 60)["status"], "accepted");
    EXPECT_EQ(boardOf(args)->run("SELECT attempts FROM submissions WHERE id = $1", {id}).at(0).at(0), "1");
    EXPECT_EQ(first.log().find("taken over before its verdict"), std::string::npos) << first.log();
    EXPECT_EQ(first.stop(), 0);
    EXPECT_EQ(second.stop(), 0);
}

}  // namespace
