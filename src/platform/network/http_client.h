#pragma once
// One HTTP request at a time to the ranking server, through libcurl, on the calling thread (the
// shared ranking's own, never the game's). Bounded: a server that never answers, or answers
// without end, costs a few seconds and a clear failure, never the game.

#include <atomic>
#include <string>
#include <vector>

namespace platform::network {

struct HttpAnswer {
    int status = 0;  // the HTTP status; 0 when no answer came (then `error` says why)
    std::string body;
    std::string error;
};

struct HttpLimits {
    long connectSeconds = 5;
    long totalSeconds = 20;
    std::size_t bodyBytes = 1u << 20;           // a longer answer is cut off and counts as no answer
    const std::atomic<bool>* cancel = nullptr;  // set: the request stops at once (the game quits)
};

// Opens libcurl and starts its global state, once (the first request does it too); only one
// thread at a time asks the network.
void startHttp();

// `method` "GET" or "POST"; `url` http:// or https:// only; `headers` as "Name: value" lines.
HttpAnswer request(const std::string& method, const std::string& url, const std::string& body,
                   const std::vector<std::string>& headers, const HttpLimits& limits = {});

// Whether `text` begins with http:// or https://.
bool hasWebScheme(const std::string& text);
// Whether `url` names an http:// or https:// server the client may ask.
bool isServerAddress(const std::string& url);

}  // namespace platform::network
