// The server among many sockets: slow senders that never finish their headers, connections kept
// for request after request, one client holding more connections than its share, a stop with
// requests half received; and the threads it takes, sized to the cores it may run on.

#include "server/server_process.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sched.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace servertest;
using Clock = std::chrono::steady_clock;

std::vector<std::string> crowdArgs(std::vector<std::string> more) {
    std::vector<std::string> args = {"--data", tempFolder("crowd"), "--workers", "1", "--rate", "0"};
    if (TORUMERIKA_SANITIZED) args.insert(args.end(), {"--replay-memory-mb", "0"});
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

// A connection to the server on 127.0.0.1 from the loopback address `source`, which stands
// for a client of its own.
class Socket {
public:
    Socket(int port, const char* source = "127.0.0.1") {
        fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in from{};
        from.sin_family = AF_INET;
        inet_pton(AF_INET, source, &from.sin_addr);
        if (bind(fd_, reinterpret_cast<sockaddr*>(&from), sizeof from) != 0) ADD_FAILURE() << "cannot bind " << source;
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(static_cast<uint16_t>(port));
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (connect(fd_, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) ADD_FAILURE() << "cannot connect";
    }
    ~Socket() { close(fd_); }
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    bool send(const std::string& bytes) {
        return ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
    }
    // One whole answer (headers and the body its Content-Length says) within `ms`; what came
    // before the server hung up or the time ran out otherwise, with `closed` said.
    std::string answer(int ms, bool* closed = nullptr) {
        if (closed) *closed = false;
        const auto until = Clock::now() + std::chrono::milliseconds(ms);
        while (Clock::now() < until) {
            const std::size_t end = got_.find("\r\n\r\n");
            if (end != std::string::npos) {
                const std::size_t at = got_.find("Content-Length: ");
                const std::size_t length = at < end ? std::stoul(got_.substr(at + 16)) : 0;
                if (got_.size() >= end + 4 + length) {
                    std::string one = got_.substr(0, end + 4 + length);
                    got_.erase(0, one.size());
                    return one;
                }
            }
            if (!readSome(until, closed)) break;
        }
        std::string partial;
        partial.swap(got_);
        return partial;
    }
    // Whether the server hangs up within `ms` (whatever it sent before).
    bool closedWithin(int ms) {
        const auto until = Clock::now() + std::chrono::milliseconds(ms);
        bool closed = false;
        while (!closed && Clock::now() < until && readSome(until, &closed)) {
        }
        return closed;
    }

private:
    bool readSome(Clock::time_point until, bool* closed) {
        const int left =
            static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count());
        pollfd p{fd_, POLLIN, 0};
        if (left <= 0 || poll(&p, 1, left) <= 0) return false;
        char buffer[4096];
        const ssize_t n = recv(fd_, buffer, sizeof buffer, 0);
        if (n <= 0) {
            if (closed) *closed = true;
            return false;
        }
        got_.append(buffer, static_cast<std::size_t>(n));
        return true;
    }

    int fd_ = -1;
    std::string got_;
};

const std::string kBoardRequest = "GET /api/v1/boards/alltime HTTP/1.1\r\nHost: x\r\n";

// How long a fresh client waits for the board, in ms; 0 when no answer came within 3 s.
long long boardLatency(int port) {
    httplib::Client http("127.0.0.1", port);
    http.set_connection_timeout(3);
    http.set_read_timeout(3);
    const auto start = Clock::now();
    auto res = http.Get("/api/v1/boards/alltime");
    if (!res || res->status != 200) return 0;
    return std::max<long long>(1, std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

TEST(CrowdedSockets, SlowSendersDoNotKeepOthersWaiting) {
    ServerProcess server(crowdArgs({}));
    // Far more than the threads that answer, each a header line begun and a byte sent now and then.
    constexpr int kSlow = 200;
    std::vector<std::unique_ptr<Socket>> slow;
    for (int k = 0; k < kSlow; ++k) {
        slow.push_back(std::make_unique<Socket>(server.port()));
        slow.back()->send(kBoardRequest + "X-Slow: ");
    }
    long long worst = 0;
    for (int round = 0; round < 4; ++round) {
        for (auto& socket : slow) socket->send("a");
        const long long waited = boardLatency(server.port());
        EXPECT_GT(waited, 0) << "round " << round << ": no answer in 3 s";
        worst = std::max(worst, waited == 0 ? 3000 : waited);
        std::this_thread::sleep_for(std::chrono::milliseconds(700));
    }
    EXPECT_LT(worst, 1500);
    // The slow ones were kept all along: they were what the server had to bear.
    int open = 0;
    for (auto& socket : slow) open += !socket->closedWithin(0);
    EXPECT_EQ(open, kSlow);
}

TEST(CrowdedSockets, AConnectionThatNeverFinishesItsRequestIsClosedAtItsDeadline) {
    ServerProcess server(crowdArgs({"--header-timeout", "2", "--keep-alive-timeout", "1"}));
    struct Case {
        const char* what;
        bool servedOnce;    // one request answered first: the idle limit applies
        bool trickle;       // a byte every 300 ms, never the end of the headers
        int lowMs, highMs;  // when it must be closed
    };
    const Case cases[] = {
        {"headers a byte at a time", false, true, 1500, 3500},
        {"nothing sent at all", false, false, 1500, 3500},
        {"idle after an answer", true, false, 700, 2500},
        {"headers a byte at a time after an answer", true, true, 1500, 4000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Socket socket(server.port());
        if (c.servedOnce) {
            ASSERT_TRUE(socket.send(kBoardRequest + "\r\n"));
            ASSERT_EQ(socket.answer(3000).rfind("HTTP/1.1 200", 0), 0u);
        }
        const auto start = Clock::now();
        if (c.trickle) socket.send(kBoardRequest);
        bool closed = false;
        while (!closed && Clock::now() - start < std::chrono::milliseconds(c.highMs)) {
            if (c.trickle) socket.send("x");
            closed = socket.closedWithin(300);
        }
        const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
        EXPECT_TRUE(closed) << "still open after " << took << " ms";
        EXPECT_GE(took, c.lowMs);
    }
}

TEST(CrowdedSockets, AKeptConnectionServesRequestAfterRequest) {
    ServerProcess server(crowdArgs({}));
    Socket socket(server.port());
    int answered = 0;
    for (int k = 0; k < 20; ++k) {
        const std::string request =
            k % 2 ? kBoardRequest + "\r\n" : "POST /api/v1/games HTTP/1.1\r\nHost: x\r\nContent-Length: 2\r\n\r\n{}";
        ASSERT_TRUE(socket.send(request)) << "request " << k;
        const std::string answer = socket.answer(3000);
        EXPECT_EQ(answer.rfind(k % 2 ? "HTTP/1.1 200" : "HTTP/1.1 201", 0), 0u) << "request " << k << ": " << answer;
        EXPECT_EQ(answer.find("Connection: close"), std::string::npos) << "request " << k;
        answered += answer.find("\"error\"") == std::string::npos && !answer.empty();
    }
    EXPECT_EQ(answered, 20);
}

TEST(CrowdedSockets, AClientPastItsShareOfConnectionsIsRefusedWhileOthersAreServed) {
    constexpr int kShare = 4;
    struct Case {
        const char* what;
        std::vector<std::string> options;
        const char* first;  // the socket's address
        const char* second;
        std::string firstHeader, secondHeader;  // what a proxy says of the client
    };
    const Case cases[] = {
        {"clients by their address", {}, "127.0.0.1", "127.0.0.2", "", ""},
        {"clients behind a trusted proxy",
         {"--trust-proxy", "127.0.0.1"},
         "127.0.0.1",
         "127.0.0.1",
         "X-Forwarded-For: 203.0.113.1\r\n",
         "X-Forwarded-For: 203.0.113.2\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> options = {"--connections-per-client", std::to_string(kShare)};
        options.insert(options.end(), c.options.begin(), c.options.end());
        ServerProcess server(crowdArgs(options));
        const std::string first = kBoardRequest + c.firstHeader + "\r\n";
        std::vector<std::unique_ptr<Socket>> held;
        for (int k = 0; k < kShare; ++k) {
            held.push_back(std::make_unique<Socket>(server.port(), c.first));
            ASSERT_TRUE(held.back()->send(first));
            EXPECT_EQ(held.back()->answer(3000).rfind("HTTP/1.1 200", 0), 0u) << "connection " << k;
        }
        // One more is refused: no board for it, and the connection goes.
        Socket extra(server.port(), c.first);
        extra.send(first);
        bool closed = false;
        const std::string refused = extra.answer(3000, &closed);
        EXPECT_EQ(refused.find("HTTP/1.1 200"), std::string::npos) << refused;
        EXPECT_TRUE(closed || extra.closedWithin(2000)) << refused;
        // Another client is served meanwhile, on a connection it keeps.
        Socket other(server.port(), c.second);
        for (int k = 0; k < 2; ++k) {
            ASSERT_TRUE(other.send(kBoardRequest + c.secondHeader + "\r\n"));
            EXPECT_EQ(other.answer(3000).rfind("HTTP/1.1 200", 0), 0u) << "request " << k;
        }
        // A connection given back makes room for a new one.
        held.pop_back();
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        Socket again(server.port(), c.first);
        ASSERT_TRUE(again.send(first));
        EXPECT_EQ(again.answer(3000).rfind("HTTP/1.1 200", 0), 0u);
    }
}

TEST(CrowdedSockets, AStopAnswersARequestHalfReceivedAndDropsIdleConnections) {
    ServerProcess server(crowdArgs({"--stop-seconds", "20"}));
    Socket idle(server.port());
    ASSERT_TRUE(idle.send(kBoardRequest + "\r\n"));
    ASSERT_EQ(idle.answer(3000).rfind("HTTP/1.1 200", 0), 0u);
    Socket half(server.port());
    ASSERT_TRUE(half.send("POST /api/v1/games HTTP/1.1\r\nHost: x\r\nContent-Length: 2\r\n\r\n{"));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const auto stopped = Clock::now();
    kill(server.pid(), SIGTERM);
    // The idle one goes at once; the other is answered once its body is in, and told to close.
    EXPECT_TRUE(idle.closedWithin(3000));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    ASSERT_TRUE(half.send("}"));
    const std::string answer = half.answer(3000);
    EXPECT_EQ(answer.rfind("HTTP/1.1 201", 0), 0u) << answer;
    EXPECT_NE(answer.find("Connection: close"), std::string::npos) << answer;
    EXPECT_EQ(server.stop(), 0);
    // Not the whole --stop-seconds: nothing was left to answer.
    EXPECT_LT(Clock::now() - stopped, std::chrono::seconds(8));
}

TEST(CrowdedSockets, TheServerSizesItselfToTheCoresItMayRunOn) {
    cpu_set_t mine;
    ASSERT_EQ(sched_getaffinity(0, sizeof mine, &mine), 0);
    int first = 0;
    while (!CPU_ISSET(first, &mine)) ++first;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(first, &one);
    // The server inherits the affinity it is started with, as under taskset.
    ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
    std::vector<std::string> args = {"--data", tempFolder("one-core"), "--rate", "0"};
    if (TORUMERIKA_SANITIZED) args.insert(args.end(), {"--replay-memory-mb", "0"});
    ServerProcess server(args);
    sched_setaffinity(0, sizeof mine, &mine);
    EXPECT_NE(server.log().find(", 1 workers,"), std::string::npos) << server.log();
    httplib::Client http("127.0.0.1", server.port());
    auto res = http.Get("/api/v1/boards/alltime");
    EXPECT_TRUE(res && res->status == 200);
}

}  // namespace
