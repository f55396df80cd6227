#pragma once
// Keeps a process's rank index up with records that other processes sharing a PostgreSQL board
// accept: woken by the NOTIFY each new record's transaction sends, and in any case once a second
// (a notification lost with a dropped connection is then made up by the high-water mark). Given
// no PostgreSQL address, it only looks once a second: a SQLite file other processes write.

#include <atomic>
#include <functional>
#include <string>
#include <thread>

namespace server {

// The channel a record's transaction notifies on commit.
constexpr const char* kRecordsChannel = "torumerika_records";

class RankFollower {
public:
    // `catchUp` reads what is new; it is called from the follower's own thread.
    RankFollower(std::string postgresUrl, std::function<void()> catchUp);
    ~RankFollower();
    RankFollower(const RankFollower&) = delete;

private:
    void run();
    void poll();
    std::string url_;
    std::function<void()> catchUp_;
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};

}  // namespace server
