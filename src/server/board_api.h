#pragma once
// The HTTP API under /api/v1 and the board page, on a cpp-httplib server.

#include "server/board_store.h"
#include "server/client_address.h"
#include "server/rate_limiter.h"
#include "server/verifier.h"

#include <httplib.h>

#include <atomic>
#include <string>

namespace server {

struct ApiSettings {
    std::size_t maxBody = 8u << 20;
    long long queueLimit = 1000;
    std::string release;
    long long frameLimit = 0;
    double rate = 5, burst = 20;
    // Submissions one client may have waiting for their replay.
    long long pendingLimit = 20;
    // Proxies whose word on the client's address is taken.
    TrustedProxies proxies;
    // Set once the server stops: every answer then closes its connection.
    const std::atomic<bool>* stopping = nullptr;
};

class BoardApi {
public:
    BoardApi(BoardStore& store, VerifierPool* verifier, ApiSettings settings);
    void mount(httplib::Server& http);

private:
    // The client a request comes from, for its rate and its share of the queue.
    std::string clientOf(const httplib::Request& req) const;
    void issueGame(const httplib::Request& req, httplib::Response& res);
    void submit(const httplib::Request& req, httplib::Response& res);
    void showSubmission(const httplib::Request& req, httplib::Response& res);
    void showBoard(const httplib::Request& req, httplib::Response& res);
    void showJournal(const httplib::Request& req, httplib::Response& res);
    void showRecord(const httplib::Request& req, httplib::Response& res);
    void showPlayer(const httplib::Request& req, httplib::Response& res);

    BoardStore& store_;
    VerifierPool* verifier_;
    ApiSettings settings_;
    RateLimiter limiter_;
};

}  // namespace server
