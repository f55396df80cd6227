// The server killed at random moments while a client submits: every submission answered 202 is
// there after the restart and is judged in the end, and the database passes its check.

#include "server/api_client.h"
#include "server/game_journals.h"
#include "server/issued_games.h"
#include "server/server_process.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using namespace servertest;

TEST(Crash, EverySubmissionAnswered202SurvivesKillsAndIsJudged) {
    const std::string data = tempFolder("crash");
    // One client sends them all, more than a client may have waiting by default.
    std::vector<std::string> args = {"--data", data, "--workers", "2", "--rate", "0", "--pending-limit", "1000",
                                     // its games are pinned in the database behind the server's back
                                     "--shared-board-file"};
    if (TORUMERIKA_SANITIZED) args.insert(args.end(), {"--replay-memory-mb", "0"});
    std::mt19937 chance(std::random_device{}());
    std::vector<std::string> answered;
    std::uint32_t seed = 1000;
    for (int round = 0; round < 4; ++round) {
        ServerProcess server(args);
        ASSERT_GT(server.port(), 0);
        const pid_t pid = server.pid();
        const int after = std::uniform_int_distribution<int>(100, 1200)(chance);
        std::thread killer([pid, after] {
            std::this_thread::sleep_for(std::chrono::milliseconds(after));
            kill(pid, SIGKILL);
        });
        ApiClient client(server.port());
        // Submits until the server is gone (20 at most a round).
        for (int k = 0; k < 20; ++k) {
            ++seed;
            const std::string name = "K" + std::to_string(seed);
            const std::string game = pinnedGame(client, args, seed);
            if (game.empty()) break;
            Answer a = client.submit(idleTrialJournal(5, name, seed), claimOf({name, 1, 0, 0}), game);
            if (a.status == 0) break;
            ASSERT_EQ(a.status, 202) << a.body.dump();
            answered.push_back(a.body["id"]);
        }
        killer.join();
        server.stop(SIGKILL);
    }
    ASSERT_FALSE(answered.empty());
    ServerProcess server(args);
    ApiClient client(server.port());
    int accepted = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(400);
    for (const std::string& id : answered) {
        const auto left = std::chrono::duration_cast<std::chrono::seconds>(deadline - std::chrono::steady_clock::now());
        json verdict = client.verdict(id, static_cast<int>(std::max<long long>(1, left.count())));
        EXPECT_EQ(verdict["status"], "accepted") << id << ": " << verdict.dump();
        accepted += verdict["status"] == "accepted";
    }
    // A submission stored in the moment before a kill may never have been answered: the one
    // client sends one at a time, so at most one a kill.
    const int total = client.get("/api/v1/boards/alltime").body["total"];
    EXPECT_GE(total, accepted);
    EXPECT_LE(total, accepted + 4);
    EXPECT_EQ(server.stop(), 0);
    // Nothing is left held by a worker, and SQLite finds the file sound.
    const std::string log = tempFolder("check") + "/check.log";
    int status = reap(spawn({TORUMERIKA_SERVER_BIN, "--data", data, "--check"}, log), 60);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << readAll(log);
    EXPECT_EQ(readAll(log), "ok\n");
    std::printf("%zu submissions answered 202 over 4 kills, all judged\n", answered.size());
    fs::remove_all(data);
}

}  // namespace
