// The HTTP side's limits and errors: bodies refused on their headers alone, malformed requests,
// slow senders, per-address rate, the bounded queue, and the page that shows names as text.

#include "server/api_client.h"
#include "server/game_journals.h"
#include "server/issued_games.h"
#include "server/raw_connection.h"
#include "server/server_process.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <map>
#include <sstream>

namespace {

using namespace servertest;

std::vector<std::string> baseArgs() {
    // Games are pinned in the database behind the server's back.
    std::vector<std::string> args = {"--data", tempFolder("limits"), "--workers", "1", "--shared-board-file"};
    if (TORUMERIKA_SANITIZED) args.insert(args.end(), {"--replay-memory-mb", "0"});
    return args;
}

TEST(HttpLimits, BodiesAreRefusedOnTheirHeadersBeforeAnyOfThemIsRead) {
    std::vector<std::string> args = baseArgs();
    args.insert(args.end(), {"--rate", "0"});
    ServerProcess server(args);
    struct Case {
        const char* what;
        std::string headers;
        const char* status;
    };
    // 8388609 is 8 * 1024 * 1024 + 1, one byte over the limit. The compressed case declares a
    // small length, so its size cannot be what gets it refused.
    const Case cases[] = {
        {"over 8 MiB", "Content-Length: 8388609\r\n", "HTTP/1.1 413"},
        {"chunked, no length", "Transfer-Encoding: chunked\r\n", "HTTP/1.1 411"},
        {"compressed", "Content-Encoding: gzip\r\nContent-Length: 100\r\n", "HTTP/1.1 415"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RawConnection raw(server.port());
        // Only the headers are sent: the answer must come without the body.
        raw.send("POST /api/v1/submissions HTTP/1.1\r\nHost: x\r\nContent-Type: application/json\r\n" + c.headers +
                 "\r\n");
        const std::string answer = raw.receive(3000);
        // rfind with position 0 matches at the very start or not at all, so this is a prefix test
        // on the status line.
        EXPECT_EQ(answer.rfind(c.status, 0), 0u) << answer;
        EXPECT_NE(answer.find("{\"error\":"), std::string::npos) << answer;
    }
    // Exactly 8 MiB is read (and then found not to be JSON).
    ApiClient client(server.port());
    // 8u << 20 is 8388608 bytes, the limit itself. A 400 instead of a 413 shows that the size
    // passed and the JSON parser did the refusing.
    Answer big = client.post("/api/v1/submissions", std::string(8u << 20, ' '));
    EXPECT_EQ(big.status, 400);
}

// A sender that sends its body a piece at a time, as a slow link does: the limit holds to the
// byte however the body arrives.
TEST(HttpLimits, TheBodyLimitHoldsToTheByteForABodySentInPieces) {
    std::vector<std::string> args = baseArgs();
    args.insert(args.end(), {"--rate", "0"});
    ServerProcess server(args);
    constexpr std::size_t kLimit = 8u << 20, kPiece = 64u << 10;
    for (const std::size_t length : {kLimit, kLimit + 1}) {
        SCOPED_TRACE(length);
        RawConnection raw(server.port());
        raw.send(
            "POST /api/v1/submissions HTTP/1.1\r\nHost: x\r\nContent-Type: application/json\r\n"
            "Content-Length: " +
            std::to_string(length) + "\r\n\r\n");
        // Each piece goes once the server has had its moment to answer the bytes so far.
        std::string answer;
        std::size_t sent = 0;
        bool closed = false;
        while (sent < length && answer.empty() && !closed) {
            answer = raw.receive(sent == 0 ? 3000 : 1, &closed);
            if (!answer.empty() || closed) break;
            const std::size_t piece = std::min(kPiece, length - sent);
            raw.send(std::string(piece, ' '));
            sent += piece;
        }
        // Reading 8 MiB of JSON takes a sanitized build seconds: wait for the answer as long as a
        // client would.
        if (answer.empty()) answer = raw.receive(30000);
        if (length == kLimit) {
            // Read whole, and found not to be JSON.
            EXPECT_EQ(sent, length);
            EXPECT_EQ(answer.rfind("HTTP/1.1 400", 0), 0u) << answer.substr(0, 200);
        } else {
            // Refused on its length, with none of the body taken in.
            EXPECT_EQ(sent, 0u);
            EXPECT_EQ(answer.rfind("HTTP/1.1 413", 0), 0u) << answer.substr(0, 200);
        }
        EXPECT_NE(answer.find("{\"error\":"), std::string::npos) << answer.substr(0, 200);
    }
}

TEST(HttpLimits, MalformedRequestsGetAJsonErrorWithTheirStatus) {
    std::vector<std::string> args = baseArgs();
    args.insert(args.end(), {"--rate", "0"});
    ServerProcess server(args);
    ApiClient client(server.port());
    const std::string journal = idleTrialJournal(1, "Ann");
    struct Case {
        const char* what;
        std::string method, path, body;
        int status;
    };
    const Case cases[] = {
        {"not JSON", "POST", "/api/v1/submissions", "{journal", 400},
        {"no claim", "POST", "/api/v1/submissions", json{{"journal", journal}}.dump(), 400},
        {"points as text", "POST", "/api/v1/submissions",
         json{{"journal", journal}, {"claim", {{"name", "A"}, {"level", 1}, {"points", "0"}, {"levelProgress", 0}}}}
             .dump(),
         400},
        {"a level of 1.5", "POST", "/api/v1/submissions",
         json{{"journal", journal}, {"claim", {{"name", "A"}, {"level", 1.5}, {"points", 0}, {"levelProgress", 0}}}}
             .dump(),
         400},
        {"a level beyond 32 bits", "POST", "/api/v1/submissions",
         json{{"journal", journal},
              {"claim", {{"name", "A"}, {"level", 1LL << 40}, {"points", 0}, {"levelProgress", 0}}}}
             .dump(),
         400},
        {"a journal that is no text", "POST", "/api/v1/submissions",
         json{{"journal", 5}, {"claim", {{"name", "A"}, {"level", 1}, {"points", 0}, {"levelProgress", 0}}}}.dump(),
         400},
        {"invalid UTF-8", "POST", "/api/v1/submissions", "{\"journal\":\"\xff\"}", 400},
        {"a page of 101", "GET", "/api/v1/boards/alltime?limit=101", "", 400},
        {"a negative offset", "GET", "/api/v1/boards/alltime?offset=-1", "", 400},
        {"around too wide", "GET", "/api/v1/boards/week?around=0123456789abcdef0123456789abcdef&n=51", "", 400},
        {"around a stranger", "GET", "/api/v1/boards/week?around=0123456789abcdef0123456789abcdef", "", 404},
        {"an unknown board", "GET", "/api/v1/boards/yesterday", "", 404},
        {"an unknown submission", "GET", "/api/v1/submissions/0123456789abcdef0123456789abcdef", "", 404},
        {"a malformed id", "GET", "/api/v1/submissions/../../etc", "", 404},
        {"an unknown journal", "GET", "/api/v1/records/0123456789abcdef0123456789abcdef/journal", "", 404},
        {"an unknown path", "GET", "/api/v2/anything", "", 404},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Answer a = c.method == "GET" ? client.get(c.path) : client.post(c.path, c.body);
        EXPECT_EQ(a.status, c.status);
        EXPECT_TRUE(a.body.is_object() && a.body["error"].is_string()) << a.body.dump();
    }
}

TEST(HttpLimits, ASenderThatStallsIsDropped) {
    std::vector<std::string> args = baseArgs();
    args.insert(args.end(), {"--read-timeout", "1"});
    ServerProcess server(args);
    RawConnection raw(server.port());
    // The header promises 100 bytes and 6 arrive, so the server is left waiting for the other 94.
    raw.send("POST /api/v1/submissions HTTP/1.1\r\nHost: x\r\nContent-Length: 100\r\n\r\n{\"jour");
    // Whatever it answers, the server hangs up once the sender has been quiet a second.
    bool closed = false;
    // Reads in slices of up to 500 ms and gives up after 5 seconds, so a server that never hangs
    // up fails the test instead of blocking it. The 4 second bound below leaves slack over the 1
    // second timeout for a slow machine.
    const auto start = std::chrono::steady_clock::now();
    while (!closed && std::chrono::steady_clock::now() - start < std::chrono::seconds(5)) raw.receive(500, &closed);
    EXPECT_TRUE(closed);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(4));
}

TEST(HttpLimits, EachAddressHasItsRate) {
    std::vector<std::string> args = baseArgs();
    args.insert(args.end(), {"--rate", "1", "--burst", "3"});
    ServerProcess server(args);
    ApiClient client(server.port());
    // Five requests within the second that would earn one more; a machine too busy to send them
    // so fast has the burst again after the bucket has filled.
    auto burst = [&] {
        std::vector<int> statuses;
        for (int attempt = 0; attempt < 4; ++attempt) {
            if (attempt > 0) std::this_thread::sleep_for(std::chrono::seconds(4));
            statuses.clear();
            const auto start = std::chrono::steady_clock::now();
            for (int k = 0; k < 5; ++k) statuses.push_back(client.get("/api/v1/boards/alltime").status);
            if (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(800)) break;
        }
        return statuses;
    };
    EXPECT_EQ(burst(), (std::vector<int>{200, 200, 200, 429, 429}));
    EXPECT_TRUE(client.get("/api/v1/boards/alltime").body["error"].is_string());
    // Four quiet seconds earn four requests, but the bucket holds no more than its burst.
    std::this_thread::sleep_for(std::chrono::seconds(4));
    EXPECT_EQ(burst(), (std::vector<int>{200, 200, 200, 429, 429}));
}

TEST(HttpLimits, TheQueueOfUnverifiedSubmissionsIsBounded) {
    // A runner that takes its time keeps the first submissions waiting.
    const std::string folder = tempFolder("slow-runner");
    const std::string runner = folder + "/slow-runner";
    std::ofstream(runner) << "#!/bin/sh\nsleep 30\n";
    fs::permissions(runner, fs::perms::owner_all);
    std::vector<std::string> args = baseArgs();
    args.insert(args.end(), {"--rate", "0", "--queue-limit", "2", "--runner", runner});
    ServerProcess server(args);
    ApiClient client(server.port());
    const json claim = claimOf({"Ann", 1, 0, 0});
    EXPECT_EQ(client.submit(idleTrialJournal(5, "Ann", 1), claim, pinnedGame(client, args, 1)).status, 202);
    EXPECT_EQ(client.submit(idleTrialJournal(5, "Ann", 2), claim, pinnedGame(client, args, 2)).status, 202);
    Answer full = client.submit(idleTrialJournal(5, "Ann", 3), claim, pinnedGame(client, args, 3));
    EXPECT_EQ(full.status, 503);
    EXPECT_TRUE(full.body["error"].is_string());
    // A stop does not wait for the replay in hand.
    EXPECT_EQ(server.stop(SIGTERM), 0);
    fs::remove_all(folder);
}

// The headers of a GET of `path`, names in lower case (HTTP's names know no case).
std::map<std::string, std::string> headersOf(int port, const std::string& path) {
    RawConnection raw(port);
    raw.send("GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
    const std::string answer = raw.receive(5000);
    std::map<std::string, std::string> out;
    std::istringstream lines(answer.substr(0, answer.find("\r\n\r\n")));
    std::string line;
    std::getline(lines, line);
    out[":status"] = line.substr(0, line.find('\r'));
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::size_t colon = line.find(':');
        if (colon == std::string::npos) continue;
        std::string name = line.substr(0, colon);
        for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        out[name] = line.substr(line.find_first_not_of(' ', colon + 1));
    }
    return out;
}

TEST(HttpLimits, ThePageRunsItsOwnScriptOnly) {
    ServerProcess server(baseArgs());
    for (const char* path : {"/", "/board.js", "/board.css"}) {
        SCOPED_TRACE(path);
        std::map<std::string, std::string> headers = headersOf(server.port(), path);
        EXPECT_EQ(headers[":status"].rfind("HTTP/1.1 200", 0), 0u) << headers[":status"];
        // No inline script, no script from elsewhere, and this server the only one it reads.
        EXPECT_EQ(headers["content-security-policy"],
                  "default-src 'self'; script-src 'self'; style-src 'self'; img-src 'self' data:");
        EXPECT_EQ(headers["x-content-type-options"], "nosniff");
    }
}

TEST(HttpLimits, ThePageShowsNamesAsTextOnly) {
    ServerProcess server(baseArgs());
    ApiClient client(server.port());
    int status = 0;
    const std::string page = client.getText("/", &status);
    EXPECT_EQ(status, 200);
    EXPECT_NE(page.find("<script src=\"/board.js\""), std::string::npos);
    const std::string script = client.getText("/board.js", &status);
    EXPECT_EQ(status, 200);
    // The check reads the script's source and runs no browser, so renaming `td` or `text` in
    // board.js fails it even if the page behaves the same. textContent inserts a name such as
    // "<b>x</b>" as plain characters, while the four names in the loop below are ways to have a
    // string parsed as HTML.
    EXPECT_NE(script.find("td.textContent = text"), std::string::npos);
    for (const char* markup : {"innerHTML", "outerHTML", "insertAdjacentHTML", "document.write"})
        EXPECT_EQ(script.find(markup), std::string::npos) << markup;
}

}  // namespace
