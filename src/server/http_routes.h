#pragma once
// What the server answers, by method and path, and the checks made on a request's headers
// before any of its body is read. The HTTP core calls these from its pool of handler threads.

#include "server/http_message.h"

#include <exception>
#include <functional>
#include <regex>
#include <string>
#include <vector>

namespace server {

using HttpHandler = std::function<void(const HttpRequest&, HttpResponse&)>;

class HttpRoutes {
public:
    // `pattern` is a regular expression over the whole decoded path; its groups fill `matches`.
    // A GET route answers HEAD too.
    void Get(const std::string& pattern, HttpHandler handler);
    void Post(const std::string& pattern, HttpHandler handler);
    // A GET answered from memory on the core's own threads, with no wait on anything: the
    // handler says false when it cannot, and the request then goes the usual way.
    void quickGet(const std::string& pattern, std::function<bool(const HttpRequest&, HttpResponse&)> handler);
    // Called on the headers alone: true when it answered, and the body is then never read.
    void beforeBody(std::function<bool(const HttpRequest&, HttpResponse&)> check) { beforeBody_ = std::move(check); }
    // For `Expect: 100-continue`: 100 to take the body, else the status it answered with.
    void expectContinue(std::function<int(const HttpRequest&, HttpResponse&)> check) { expect_ = std::move(check); }
    // Fills in an error's body where its handler left none.
    void onError(HttpHandler fill) { onError_ = std::move(fill); }
    void onException(std::function<void(const HttpRequest&, HttpResponse&, std::exception_ptr)> handle) {
        onException_ = std::move(handle);
    }

    // For the core.
    bool answerHeaders(const HttpRequest& req, HttpResponse& res) const;
    int continueStatus(const HttpRequest& req, HttpResponse& res) const;
    void answer(HttpRequest& req, HttpResponse& res) const;
    bool hasQuick() const { return !quick_.empty(); }
    // true when a quick handler answered (the headers' checks are the caller's, before).
    bool answerQuick(HttpRequest& req, HttpResponse& res) const;

private:
    struct Route {
        std::string method;
        std::regex pattern;
        HttpHandler handler;
    };
    void finish(const HttpRequest& req, HttpResponse& res) const;
    void failed(const HttpRequest& req, HttpResponse& res, std::exception_ptr e) const;

    struct QuickRoute {
        std::regex pattern;
        std::function<bool(const HttpRequest&, HttpResponse&)> handler;
    };
    std::vector<Route> routes_;
    std::vector<QuickRoute> quick_;
    std::function<bool(const HttpRequest&, HttpResponse&)> beforeBody_;
    std::function<int(const HttpRequest&, HttpResponse&)> expect_;
    HttpHandler onError_;
    std::function<void(const HttpRequest&, HttpResponse&, std::exception_ptr)> onException_;
};

}  // namespace server
