#include "server/rank_follower.h"

#include "server/server_log.h"

#include <pqxx/pqxx>

#include <chrono>
#include <memory>

namespace server {
namespace {

// LISTENs on the channel; the wake-up itself is all it is for.
class Nudge : public pqxx::notification_receiver {
public:
    explicit Nudge(pqxx::connection_base& c) : pqxx::notification_receiver(c, kRecordsChannel) {}
    void operator()(const std::string&, int) override {}
};

}  // namespace

RankFollower::RankFollower(std::string postgresUrl, std::function<void()> catchUp)
    : url_(std::move(postgresUrl)), catchUp_(std::move(catchUp)), thread_([this] { run(); }) {}

RankFollower::~RankFollower() {
    stopping_ = true;
    thread_.join();
}

void RankFollower::run() {
    if (url_.empty()) return poll();
    while (!stopping_) {
        try {
            pqxx::connection c(url_);
            Nudge nudge(c);
            // What came while this connection was not listening.
            catchUp_();
            while (!stopping_) {
                // Wakes for a notification or after a second; a stop waits a second at most.
                c.await_notification(1, 0);
                catchUp_();
            }
        } catch (const std::exception& e) {
            logThrottled("follow", std::string("cannot follow the board's new records: ") + e.what());
            for (int k = 0; k < 10 && !stopping_; ++k) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    }
}

// Without PostgreSQL, nothing to listen to: a look once a second.
void RankFollower::poll() {
    while (!stopping_) {
        for (int k = 0; k < 10 && !stopping_; ++k) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        try {
            catchUp_();
        } catch (const std::exception& e) {
            logThrottled("follow", std::string("cannot follow the board's new records: ") + e.what());
        }
    }
}

}  // namespace server
