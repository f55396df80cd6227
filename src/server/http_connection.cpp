#include "server/http_connection.h"

#include "server/http_gzip.h"

#include <nlohmann/json.hpp>

#include <array>
#include <limits>

namespace server {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = boost::beast::http;
using tcp = asio::ip::tcp;

bool isParseError(const beast::error_code& error) {
    return error.category() == beast::error_code(http::error::bad_target).category() &&
           error != http::error::end_of_stream && error != http::error::partial_message;
}

}  // namespace

bool HttpCore::enter(const std::string& client) {
    int& open = perClient[client];
    if (settings.connectionsPerClient > 0 && open >= settings.connectionsPerClient) {
        if (open == 0) perClient.erase(client);
        return false;
    }
    ++open;
    return true;
}

void HttpCore::leave(const std::string& client) {
    auto found = perClient.find(client);
    if (found != perClient.end() && --found->second <= 0) perClient.erase(found);
}

HttpConnection::HttpConnection(HttpCore& core, tcp::socket socket, std::string address, std::string client)
    : core_(core), stream_(std::move(socket)), address_(std::move(address)), client_(std::move(client)) {}

HttpConnection::~HttpConnection() {
    // Dropped without a close (a handler that threw): its share is given back all the same.
    if (closed_) return;
    std::lock_guard lock(core_.mutex);
    if (!client_.empty()) core_.leave(client_);
    core_.connections.erase(this);
}

void HttpConnection::start() {
    // The first request's headers are due from the moment the connection is taken.
    headerDeadline_ = Clock::now() + std::chrono::seconds(core_.settings.headerSeconds);
    awaitRequest();
}

void HttpConnection::awaitRequest() {
    waiting_ = true;
    waitingSince_ = Clock::now();
    request_.reset();
    if (buffer_.size() > 0) {
        // The next request came with the last one: its headers are due from now.
        headerDeadline_ = Clock::now() + std::chrono::seconds(core_.settings.headerSeconds);
        return readHeader();
    }
    const bool first = !served_;
    if (first) stream_.expires_at(headerDeadline_);
    else stream_.expires_after(std::chrono::seconds(core_.settings.idleSeconds));
    stream_.async_read_some(
        buffer_.prepare(8192), [self = shared_from_this(), first](beast::error_code error, std::size_t n) {
            self->buffer_.commit(n);
            if (error || self->closed_) return self->close();
            if (!first) self->headerDeadline_ = Clock::now() + std::chrono::seconds(self->core_.settings.headerSeconds);
            self->readHeader();
        });
}

void HttpConnection::readHeader() {
    waiting_ = false;
    parser_.emplace();
    parser_->header_limit(16 * 1024);
    // The body's limit is the handlers' to say on the headers (its status, its message).
    parser_->body_limit(std::numeric_limits<std::uint64_t>::max());
    stream_.expires_at(headerDeadline_);
    http::async_read_header(
        stream_, buffer_, *parser_,
        [self = shared_from_this()](beast::error_code error, std::size_t) { self->onHeader(error); });
}

void HttpConnection::onHeader(beast::error_code error) {
    if (closed_) return;
    if (error == http::error::bad_content_length) return refuse(400, "the request's Content-Length headers disagree");
    if (error == http::error::header_limit) return refuse(431, "the request's headers are too large");
    if (isParseError(error)) return refuse(400, "malformed request");
    if (error) return close();
    const auto& message = parser_->get();
    request_ = std::make_shared<HttpRequest>();
    request_->method = std::string(message.method_string());
    parseTarget(std::string(message.target()), request_->path, request_->params);
    for (const auto& field : message) request_->headers.emplace_back(field.name_string(), field.value());
    request_->remote_addr = address_;
    keepAlive_ = message.keep_alive();
    // Behind a trusted proxy each request says whose it is: the connection counts against that client.
    const TrustedProxies* proxies = core_.settings.proxies;
    if (proxies && proxies->trusts(address_)) {
        const std::string client = proxies->clientOf(address_, request_->get_header_value("Forwarded"),
                                                     request_->get_header_value("X-Forwarded-For"));
        if (client != client_) {
            std::unique_lock lock(core_.mutex);
            if (!client_.empty()) core_.leave(client_);
            client_.clear();
            if (!core_.enter(client)) {
                lock.unlock();
                return refuse(429, "too many connections from this address");
            }
            client_ = client;
        }
    }
    // A request without a body is answered in the same turn of the handler threads.
    const bool bodyless = parser_->is_done();
    if (bodyless && core_.routes.hasQuick() && (request_->method == "GET" || request_->method == "HEAD"))
        return answerBodyless();
    if (!bodyless && takeBufferedBody()) return answerWhole();
    asio::post(core_.poolFor(request_->method), [self = shared_from_this(), bodyless] {
        auto res = std::make_shared<HttpResponse>();
        bool answered = self->core_.routes.answerHeaders(*self->request_, *res);
        if (!answered && bodyless) {
            self->core_.routes.answer(*self->request_, *res);
            answered = true;
        }
        if (answered) gzipAnswer(*self->request_, *res);
        asio::post(self->executor(), [self, res, answered, bodyless] {
            if (self->closed_) return;
            if (!answered) return self->afterHeaderCheck();
            // A body left unread would be taken for the next request.
            if (!bodyless) self->keepAlive_ = false;
            self->write(res);
        });
    });
}

// A read the loop answers from memory when it can: no hop to the handlers and back. What it
// cannot (the database to read) goes to the handler threads.
void HttpConnection::answerBodyless() {
    auto res = std::make_shared<HttpResponse>();
    const HttpRoutes& routes = core_.routes;
    const bool answered = routes.answerHeaders(*request_, *res) || routes.answerQuick(*request_, *res);
    if (answered) {
        // A page from memory is at most a hundred rows: compressed here, at the loop's priority.
        // On the handlers (below the replays) a crowd of browsers, which all ask for gzip, waited
        // behind the loops for every page.
        gzipAnswer(*request_, *res);
        return write(res);
    }
    asio::post(core_.poolFor(request_->method), [self = shared_from_this(), res] {
        // Its headers were checked on the loop: only the answer is left.
        self->core_.routes.answer(*self->request_, *res);
        gzipAnswer(*self->request_, *res);
        self->finishAndWrite(res);
    });
}

// A body that came whole with its headers (a submission, mostly) is taken from the buffer now:
// its headers' checks and its answer are then one turn of the handlers, not three of the loop.
bool HttpConnection::takeBufferedBody() {
    const auto length = parser_->content_length();
    if (!length || *length > core_.settings.maxBody || buffer_.size() < *length ||
        parser_->get().count(http::field::expect) > 0)
        return false;
    parser_->body_limit(core_.settings.maxBody);
    beast::error_code error;
    while (!parser_->is_done() && buffer_.size() > 0 && !error) buffer_.consume(parser_->put(buffer_.data(), error));
    if (error || !parser_->is_done()) {
        // Not as it looked: read on the usual way (the parser keeps what it took).
        return false;
    }
    request_->body = std::move(parser_->get().body());
    return true;
}

void HttpConnection::answerWhole() {
    asio::post(core_.poolFor(request_->method), [self = shared_from_this()] {
        auto res = std::make_shared<HttpResponse>();
        const bool early = self->core_.routes.answerHeaders(*self->request_, *res);
        if (!early) self->core_.routes.answer(*self->request_, *res);
        gzipAnswer(*self->request_, *res);
        asio::post(self->executor(), [self, res, early] {
            if (self->closed_) return;
            // Refused on its headers: the connection goes, as when the body is left unread.
            if (early) self->keepAlive_ = false;
            self->write(res);
        });
    });
}

void HttpConnection::finishAndWrite(std::shared_ptr<HttpResponse> res) {
    asio::post(executor(), [self = shared_from_this(), res] {
        if (!self->closed_) self->write(res);
    });
}

void HttpConnection::afterHeaderCheck() {
    const auto length = parser_->content_length();
    if (length && *length > core_.settings.maxBody) return refuse(413, "the body is too large");
    if (parser_->is_done()) return handle();
    parser_->body_limit(core_.settings.maxBody);
    if (beast::iequals(parser_->get()[http::field::expect], "100-continue")) {
        auto res = std::make_shared<HttpResponse>();
        if (core_.routes.continueStatus(*request_, *res) != 100) {
            keepAlive_ = false;
            return write(res);
        }
        static const std::string kContinue = "HTTP/1.1 100 Continue\r\n\r\n";
        stream_.expires_after(std::chrono::seconds(core_.settings.writeSeconds));
        asio::async_write(stream_, asio::buffer(kContinue),
                          [self = shared_from_this()](beast::error_code error, std::size_t) {
                              if (error || self->closed_) return self->close();
                              self->readBody();
                          });
        return;
    }
    readBody();
}

void HttpConnection::readBody() {
    stream_.expires_after(std::chrono::seconds(core_.settings.bodySeconds));
    http::async_read(stream_, buffer_, *parser_, [self = shared_from_this()](beast::error_code error, std::size_t) {
        if (self->closed_) return;
        if (error == http::error::body_limit) return self->refuse(413, "the body is too large");
        if (isParseError(error)) return self->refuse(400, "malformed request");
        if (error) return self->close();
        self->request_->body = std::move(self->parser_->get().body());
        self->handle();
    });
}

void HttpConnection::handle() {
    asio::post(core_.poolFor(request_->method), [self = shared_from_this()] {
        auto res = std::make_shared<HttpResponse>();
        self->core_.routes.answer(*self->request_, *res);
        gzipAnswer(*self->request_, *res);
        self->finishAndWrite(res);
    });
}

void HttpConnection::refuse(int status, const std::string& message) {
    auto res = std::make_shared<HttpResponse>();
    res->status = status;
    if (status == 429) res->set_header("Retry-After", "1");
    res->set_content(nlohmann::json{{"error", message}}.dump(), "application/json");
    keepAlive_ = false;
    write(res);
}

void HttpConnection::write(std::shared_ptr<HttpResponse> res) {
    auto out = std::make_shared<http::response<http::string_body>>();
    out->version(11);
    out->result(static_cast<unsigned>(res->status));
    bool keep = keepAlive_ && !core_.stopping;
    for (const auto& [name, value] : res->headers) {
        if (beast::iequals(name, "Connection")) {
            keep = keep && !beast::iequals(value, "close");
            continue;
        }
        out->insert(name, value);
    }
    const std::size_t length = res->body.size();
    // HEAD: the headers of the GET, without its body.
    if (!request_ || request_->method != "HEAD") out->body() = std::move(res->body);
    out->content_length(length);
    out->keep_alive(keep);
    keepAlive_ = keep;
    stream_.expires_after(std::chrono::seconds(core_.settings.writeSeconds));
    http::async_write(stream_, *out, [self = shared_from_this(), out](beast::error_code error, std::size_t) {
        if (error || self->closed_) return self->close();
        self->served_ = true;
        if (!self->keepAlive_) return self->lingerAndClose();
        self->awaitRequest();
    });
}

void HttpConnection::lingerAndClose() {
    // What the client still sends (a refused body) is read and dropped a moment: closing on
    // unread bytes would reset the connection and could take the answer with it.
    beast::error_code ignored;
    stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
    stream_.expires_after(std::chrono::seconds(2));
    drain(std::make_shared<std::array<char, 16384>>());
}

void HttpConnection::drain(std::shared_ptr<std::array<char, 16384>> sink) {
    stream_.async_read_some(asio::buffer(*sink),
                            [self = shared_from_this(), sink](beast::error_code error, std::size_t) {
                                if (error || self->closed_) return self->close();
                                self->drain(sink);
                            });
}

void HttpConnection::closeIfIdle() {
    if (closed_ || !waiting_ || buffer_.size() > 0) return;
    beast::error_code error;
    if (stream_.socket().available(error) > 0) return;
    // A connection just taken may have its request on the way.
    if (Clock::now() - waitingSince_ < std::chrono::milliseconds(100)) return;
    // Cancelled, not closed: a read that has already taken a request off the socket, its handler
    // still queued, hands the request over; only a read that found nothing ends the connection.
    stream_.cancel();
}

void HttpConnection::close() {
    if (closed_) return;
    closed_ = true;
    beast::error_code ignored;
    stream_.socket().shutdown(tcp::socket::shutdown_both, ignored);
    stream_.socket().close(ignored);
    std::lock_guard lock(core_.mutex);
    if (!client_.empty()) core_.leave(client_);
    client_.clear();
    core_.connections.erase(this);
}

}  // namespace server
