#pragma once
// The HTTP API under /api/v1 and the board page, as routes for the server's HTTP core.

#include "server/board_store.h"
#include "server/client_address.h"
#include "server/http_routes.h"
#include "server/packed_pages.h"
#include "server/rate_limiter.h"
#include "server/verifier.h"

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
    void mount(HttpRoutes& http);

private:
    // The client a request comes from, for its rate and its share of the queue.
    std::string clientOf(const HttpRequest& req) const;
    void issueGame(const HttpRequest& req, HttpResponse& res);
    void submit(const HttpRequest& req, HttpResponse& res);
    void showSubmission(const HttpRequest& req, HttpResponse& res);
    void showBoard(const HttpRequest& req, HttpResponse& res);
    // A board's page from memory alone when it can be (true), for the HTTP core's own threads;
    // with `memoryOnly` false the database is read for the rest and it always answers.
    bool answerBoard(const HttpRequest& req, HttpResponse& res, bool memoryOnly);
    void showJournal(const HttpRequest& req, HttpResponse& res);
    void showRecord(const HttpRequest& req, HttpResponse& res);
    void showPlayer(const HttpRequest& req, HttpResponse& res);

    BoardStore& store_;
    VerifierPool* verifier_;
    ApiSettings settings_;
    RateLimiter limiter_;
    PackedPages packedTops_;  // the all-time and the week board's first page
};

}  // namespace server
