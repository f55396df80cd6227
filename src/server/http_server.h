#pragma once
// The server's HTTP core: one event loop holds every socket (an idle or slow one costs no
// thread), a pool of handler threads answers, and deadlines, a cap per client and a stop that
// answers what was already received keep it serving under many and hostile sockets.

#include "server/client_address.h"
#include "server/http_routes.h"

#include <atomic>
#include <cstddef>
#include <memory>
#include <string>

namespace server {

struct HttpSettings {
    std::string bind = "127.0.0.1";
    int port = 0;
    int handlerThreads = 4;
    int ioThreads = 1;       // threads of the event loop, which answer from memory what they can
    int headerSeconds = 10;  // a request's headers, whole, from their first byte
    int bodySeconds = 10;    // its body, whole
    int idleSeconds = 5;     // a kept-alive connection with no request begun
    int writeSeconds = 30;   // an answer, whole
    std::size_t maxBody = 8u << 20;
    int connectionsPerClient = 256;  // 0: no cap
    int backlog = 1024;
    const TrustedProxies* proxies = nullptr;
    // Set when the stop begins: answers then close their connections.
    std::atomic<bool>* stopping = nullptr;
};

struct HttpCore;

class HttpServer {
public:
    HttpServer(const HttpRoutes& routes, HttpSettings settings);
    ~HttpServer();
    // Listens and serves from a thread of its own; the port, or 0 with `error` saying why not.
    int start(std::string& error);
    // Answers every request received (those still in the kernel's queue too) within `seconds`,
    // closing idle connections; then stops.
    void stop(int seconds);

private:
    std::shared_ptr<HttpCore> core_;
};

}  // namespace server
