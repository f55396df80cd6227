#pragma once
// Judges submissions by their replay: a pool of workers, each taking one submission at a time
// from the store and replaying it in a child process.

#include "server/board_store.h"
#include "server/replay.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace server {

struct VerifierSettings {
    std::string runner;    // torumerika-sim
    std::string gameData;  // the game's Item folder
    std::string scratch;   // work folders of the replays go under it
    std::string release;   // the game's release the runner plays
    long long frameLimit = 0;
    ReplayLimits limits;
    int workers = 1;
    long long leaseMs = 0;
};

// Why a submission that names no game the server issued is not ranked.
constexpr const char* kUnissued =
    "game: only games the server issued are ranked (ask POST /api/v1/games for one and play on its seed)";

// The verdict on one submission: the replay's record must equal the claim field by field.
Verdict judge(const Job& job, const VerifierSettings& settings, BoardStore& store, const std::string& scratch);

class VerifierPool {
public:
    VerifierPool(BoardStore& store, VerifierSettings settings);
    ~VerifierPool();
    // A new submission is waiting: an idle worker looks at once rather than at its next poll.
    void wake();

private:
    void work(int index);

    BoardStore& store_;
    VerifierSettings settings_;
    std::string process_;  // host:pid:token; its workers are process_:index
    std::atomic<bool> stopping_{false};
    std::mutex mutex_;
    std::condition_variable wakeUp_;
    long long wakes_ = 0;
    std::vector<std::thread> threads_;
};

}  // namespace server
