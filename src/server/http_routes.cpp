/*
 * Finds the handler for a request by method and path and turns whatever it throws into a 500. A
 * connection asks answerHeaders first; if that does not settle the request, answerQuick may serve
 * a read at once, and answer does the rest. The tables are read without a lock from several
 * threads, so routes have to be registered before requests are served.
 */
#include "server/http_routes.h"

namespace server {

void HttpRoutes::Get(const std::string& pattern, HttpHandler handler) {
    routes_.push_back({"GET", std::regex(pattern), std::move(handler)});
}

void HttpRoutes::Post(const std::string& pattern, HttpHandler handler) {
    routes_.push_back({"POST", std::regex(pattern), std::move(handler)});
}

void HttpRoutes::quickGet(const std::string& pattern, std::function<bool(const HttpRequest&, HttpResponse&)> handler) {
    quick_.push_back({std::regex(pattern), std::move(handler)});
}

// The first matching pattern decides: if its handler declines, later quick routes are not tried
// and the caller falls back to answer.
bool HttpRoutes::answerQuick(HttpRequest& req, HttpResponse& res) const {
    if (req.method != "GET" && req.method != "HEAD") return false;
    for (const QuickRoute& route : quick_) {
        std::smatch found;
        if (!std::regex_match(req.path, found, route.pattern)) continue;
        // Copied into strings of the request's own, since `found` only points into req.path.
        req.matches.assign(found.begin(), found.end());
        bool answered = false;
        try {
            answered = route.handler(req, res);
        } catch (...) {
            failed(req, res, std::current_exception());
            answered = true;
        }
        if (answered) finish(req, res);
        return answered;
    }
    return false;
}

void HttpRoutes::failed(const HttpRequest& req, HttpResponse& res, std::exception_ptr e) const {
    // Whatever the handler had filled in before it threw is dropped, so no half-made answer goes
    // out under the 500.
    res = HttpResponse{};
    res.status = 500;
    if (onException_) onException_(req, res, e);
}

void HttpRoutes::finish(const HttpRequest& req, HttpResponse& res) const {
    // An error that already has a body keeps it; the hook only fills in empty ones.
    if (res.status >= 400 && res.body.empty() && onError_) onError_(req, res);
}

bool HttpRoutes::answerHeaders(const HttpRequest& req, HttpResponse& res) const {
    bool answered = false;
    try {
        answered = beforeBody_ && beforeBody_(req, res);
    } catch (...) {
        failed(req, res, std::current_exception());
        answered = true;
    }
    if (answered) finish(req, res);
    return answered;
}

// Without a hook the client is told to go on (100); any other status makes `res` the final answer,
// and the body is not read.
int HttpRoutes::continueStatus(const HttpRequest& req, HttpResponse& res) const {
    const int status = expect_ ? expect_(req, res) : 100;
    if (status != 100) {
        res.status = status;
        finish(req, res);
    }
    return status;
}

void HttpRoutes::answer(HttpRequest& req, HttpResponse& res) const {
    // HEAD runs the GET handler; the connection leaves the body out when it writes.
    const std::string method = req.method == "HEAD" ? "GET" : req.method;
    for (const Route& route : routes_) {
        std::smatch found;
        if (!std::regex_match(req.path, found, route.pattern)) continue;
        // A path known only under another method keeps searching and ends as a 404.
        if (route.method != method) continue;
        req.matches.assign(found.begin(), found.end());
        try {
            route.handler(req, res);
        } catch (...) {
            failed(req, res, std::current_exception());
        }
        return finish(req, res);
    }
    res.status = 404;
    finish(req, res);
}

}  // namespace server
