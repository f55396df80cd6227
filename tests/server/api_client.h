/*
 * Sends HTTP requests to a server on a given host and port and hands back the status with the
 * parsed JSON. Submitting and polling for a verdict are built on the plain post and get, so a
 * failed request shows up in them as an Answer too, not as an exception.
 */
#pragma once
// Talks to a torumerika-server under test through its public API.

#include "server/board_types.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <cctype>
#include <csignal>
#include <chrono>
#include <string>
#include <thread>

namespace servertest {

using json = nlohmann::json;

// Status 0 with a null body means that no HTTP response came back.
struct Answer {
    int status = 0;
    json body;
};

inline std::string urlEncode(const std::string& text) {
    static const char* kHex = "0123456789ABCDEF";
    std::string out;
    // Unsigned, since isalnum on a negative char is undefined and the shift below needs 0 to 15: a
    // space, 0x20, becomes %20.
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

inline json claimOf(const server::GameResult& r) {
    return json{{"name", r.name}, {"level", r.level}, {"points", r.points}, {"levelProgress", r.levelProgress}};
}

class ApiClient {
public:
    explicit ApiClient(int port, const std::string& host = "127.0.0.1") : http_(host, port) {
        // A server that answers before the body is all sent and hangs up must fail the test, not
        // end the test program on SIGPIPE with its servers left running.
        std::signal(SIGPIPE, SIG_IGN);
        http_.set_connection_timeout(5);
        http_.set_read_timeout(30);
    }
    Answer get(const std::string& path) {
        auto res = http_.Get(path.c_str());
        if (!res) return {};
        // With exceptions off, a body that is not JSON becomes a discarded value and the status is
        // still returned.
        return {res->status, json::parse(res->body, nullptr, false)};
    }
    // Gives the body unparsed; with no response the text is empty and *status is 0.
    std::string getText(const std::string& path, int* status = nullptr) {
        auto res = http_.Get(path.c_str());
        if (status) *status = res ? res->status : 0;
        return res ? res->body : "";
    }
    Answer post(const std::string& path, const std::string& body, const httplib::Headers& headers = {}) {
        auto res = http_.Post(path.c_str(), headers, body, "application/json");
        if (!res) return {};
        return {res->status, json::parse(res->body, nullptr, false)};
    }
    Answer submit(const std::string& journal, const json& claim, const std::string& game = "") {
        json body{{"journal", journal}, {"claim", claim}};
        // Without a game the key is left out of the body, not sent empty.
        if (!game.empty()) body["game"] = game;
        return post("/api/v1/submissions", body.dump());
    }
    // Polls the submission until it is judged (at most `seconds`); its last state.
    json verdict(const std::string& id, int seconds = 120) {
        json last;
        // Twenty polls per second of waiting, so 120 makes 2400; time spent in the requests comes
        // on top.
        for (int k = 0; k < seconds * 20; ++k) {
            Answer a = get("/api/v1/submissions/" + id);
            last = a.body;
            // The status is tested first, so that the body is indexed only after a 200.
            if (a.status == 200 &&
                (last["status"] == "accepted" || last["status"] == "rejected" || last["status"] == "held"))
                return last;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        // Marks the test failed but does not end it: the caller still gets the last body.
        ADD_FAILURE() << "no verdict on " << id << " in " << seconds << " s: " << last.dump();
        return last;
    }

private:
    httplib::Client http_;
};

}  // namespace servertest
