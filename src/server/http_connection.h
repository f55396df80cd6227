#pragma once
// One client's connection on the event loop: reads a request under its deadlines, hands it to
// the handler threads and writes the answer, keeping the connection for the next request.

#include "server/http_server.h"

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <array>
#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

namespace server {

class HttpConnection;

// What the loops and their connections share. One loop per thread, each with its own share of
// the connections: threads sharing one loop woke each other and queued on its lock for every
// event (a sixth of the server's time under a crowd of readers). A connection keeps to its loop
// (the handler threads post back to it), and the tables of connections are under `mutex`.
struct HttpCore {
    HttpCore(const HttpRoutes& routes, HttpSettings settings, int handlerThreads)
        : routes(routes), settings(std::move(settings)), pool(static_cast<std::size_t>(handlerThreads)) {
        for (int k = 0; k < std::max(1, this->settings.ioThreads); ++k)
            loops.push_back(std::make_unique<boost::asio::io_context>(1));
        acceptor.emplace(loops.front()->get_executor());
    }
    // The loop of the next connection, in turn.
    boost::asio::io_context& nextLoop() { return *loops[nextLoopTurn++ % loops.size()]; }
    const HttpRoutes& routes;
    HttpSettings settings;
    // Before the loop: a connection the loop drops at its end still leaves these in order.
    std::size_t maxConnections = 1000;
    std::mutex mutex;
    std::unordered_map<HttpConnection*, std::weak_ptr<HttpConnection>> connections;
    std::unordered_map<std::string, int> perClient;
    std::vector<std::unique_ptr<boost::asio::io_context>> loops;
    std::atomic<std::size_t> nextLoopTurn{0};
    boost::asio::thread_pool pool;
    // Requests that write (a submission, a game asked for) are answered apart from the reads:
    // a 202 never waits in line behind a crowd reading the board, on threads that reads lowered.
    boost::asio::thread_pool writers{2};
    boost::asio::thread_pool& poolFor(const std::string& method) {
        return method == "GET" || method == "HEAD" ? pool : writers;
    }
    std::optional<boost::asio::ip::tcp::acceptor> acceptor;  // on the first loop
    std::atomic<bool> stopping{false};
    std::vector<std::thread> threads;

    // false when `client` holds its share of connections already; both under `mutex`.
    bool enter(const std::string& client);
    void leave(const std::string& client);
};

class HttpConnection : public std::enable_shared_from_this<HttpConnection> {
public:
    HttpConnection(HttpCore& core, boost::asio::ip::tcp::socket socket, std::string address, std::string client);
    ~HttpConnection();
    void start();
    // At a stop: closed when no request of it is begun. Both on the connection's loop.
    void closeIfIdle();
    void close();
    boost::asio::any_io_executor executor() { return stream_.get_executor(); }

private:
    using Clock = std::chrono::steady_clock;
    void awaitRequest();
    void readHeader();
    void onHeader(boost::beast::error_code error);
    void afterHeaderCheck();
    void readBody();
    void handle();
    void answerBodyless();
    bool takeBufferedBody();
    void answerWhole();
    // The answer finished off (compressed when asked) and written, from the connection's loop.
    void finishAndWrite(std::shared_ptr<HttpResponse> res);
    void refuse(int status, const std::string& message);
    void write(std::shared_ptr<HttpResponse> res);
    void lingerAndClose();
    void drain(std::shared_ptr<std::array<char, 16384>> sink);

    HttpCore& core_;
    boost::beast::tcp_stream stream_;
    boost::beast::flat_buffer buffer_;
    std::optional<boost::beast::http::request_parser<boost::beast::http::string_body>> parser_;
    std::shared_ptr<HttpRequest> request_;
    std::string address_;
    std::string client_;   // as counted against its cap; empty while not counted
    bool waiting_ = true;  // no request begun
    bool keepAlive_ = true;
    bool served_ = false;  // a request answered already
    bool closed_ = false;
    Clock::time_point headerDeadline_;
    Clock::time_point waitingSince_;
};

}  // namespace server
