// The desktop's shared-ranking client against a real server on the loopback address: a game on
// the server's seed goes out and its verdict comes back as a log line; a game finished while the
// server is down waits in the outbox and goes out once when it is back; servers that answer
// badly (garbage, errors, silence, an endless body) cost nothing and lose nothing.

#include "platform/network/player_key.h"
#include "platform/network/shared_ranking.h"
#include "platform/text/catalogue.h"
#include "server/api_client.h"
#include "server/game_journals.h"
#include "server/issued_games.h"
#include "server/name_owners.h"
#include "server/server_process.h"

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

namespace servertest {
std::vector<std::string> serverArgs(const std::string& backend);
}  // namespace servertest

namespace {

using namespace servertest;
using platform::network::HttpLimits;
using platform::network::SharedRanking;

std::string address(int port) { return "http://127.0.0.1:" + std::to_string(port); }

// Waits (at most `seconds`) for a seed from the client.
bool seedWithin(SharedRanking& ranking, std::uint32_t& seed, int seconds = 20) {
    for (int k = 0; k < seconds * 20; ++k) {
        // A failed take says so once on the log; the lines are not what this waits for.
        if (ranking.takeSeed(seed)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

// Collects the client's log lines until one holds `needle` (at most `seconds`); all of them.
std::vector<std::string> linesUntil(SharedRanking& ranking, const std::string& needle, int seconds = 60) {
    std::vector<std::string> seen;
    for (int k = 0; k < seconds * 20; ++k) {
        for (std::string& line : ranking.takeLines()) seen.push_back(std::move(line));
        for (const std::string& line : seen)
            if (line.find(needle) != std::string::npos) return seen;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    std::string all;
    for (const std::string& line : seen) all += line + "\n";
    ADD_FAILURE() << "no line with '" << needle << "' in " << seconds << " s; the lines:\n" << all;
    return seen;
}

std::vector<std::string> outboxFiles(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(folder, ignored)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

// The result an idle game on its issued seed writes (see playedOnIssuedSeed).
platform::SharedResult idleResult(const std::string& name) { return {name, 1, 0, 0}; }

TEST(SharedRankingClient, AGameOnTheServersSeedIsAcceptedAndItsPlaceIsSaid) {
    const std::vector<std::string> args = serverArgs("sqlite");
    ServerProcess server(args);
    const std::string outbox = tempFolder("outbox") + "/outbox";
    const std::string keyFile = tempFolder("key") + "/player-key";
    SharedRanking ranking(address(server.port()), outbox, HttpLimits{}, keyFile);
    std::uint32_t seed = 0;
    ASSERT_TRUE(seedWithin(ranking, seed));
    const std::string journal = playedOnIssuedSeed(seed, "Linked");
    ranking.resultWritten(idleResult("Linked"));
    // "Retry": the next game takes its seed in the frame the result was written, before the
    // result goes out; the result still names the game it was played in.
    std::uint32_t next = 0;
    ASSERT_TRUE(seedWithin(ranking, next));
    issuedEarlier(args);
    ranking.sendResult(journal);
    linesUntil(ranking, "Shared ranking: 1st of 1 this week");
    EXPECT_TRUE(outboxFiles(outbox).empty());
    ApiClient client(server.port());
    const json board = client.get("/api/v1/boards/week").body;
    EXPECT_EQ(board["total"], 1) << board.dump();

    // The panel says the verdict in full, in either language.
    const std::vector<platform::network::SharedVerdict> verdicts = ranking.takeVerdicts();
    ASSERT_EQ(verdicts.size(), 1u);
    const std::string watch =
        address(server.port()) + "/play/?watch=" + board["entries"][0]["record"].get<std::string>();
    // The game went with the key it made; the player's own records are at its digest.
    const std::string key = platform::network::loadPlayerKey(keyFile);
    ASSERT_FALSE(key.empty());
    const std::string records = address(server.port()) + "/?player=" + server::playerDigest(key);
    const std::vector<std::string> japanese{"共有ランキングの判定",   "今週: 1 位（1 人中）",
                                            "全期間: 1 位（1 人中）", "あなたの最高: 1 位（レベル 1、0 点）",
                                            "再生: " + watch,         "あなたの記録: " + records};
    const std::vector<std::string> english{
        "Shared ranking: the verdict",          "This week: No. 1 of 1", "All time: No. 1 of 1",
        "Your best: No. 1 (level 1, 0 points)", "Watch: " + watch,       "Your records: " + records};
    platform::useLanguage(platform::Language::Japanese, {});
    EXPECT_EQ(platform::network::verdictLines(verdicts[0]), japanese);
    platform::useLanguage(platform::Language::English, {TORUMERIKA_ENGLISH_MO});
    EXPECT_EQ(platform::network::verdictLines(verdicts[0]), english);
    platform::useLanguage(platform::Language::Japanese, {});

    // A claim the replay does not bear out comes back with the server's reason.
    ranking.resultWritten({"Linked", 1, 500, 0});
    issuedEarlier(args);
    ranking.sendResult(playedOnIssuedSeed(next, "Linked"));
    linesUntil(ranking, "Shared ranking: refused: the claimed points (500)");
    const std::vector<platform::network::SharedVerdict> refused = ranking.takeVerdicts();
    ASSERT_EQ(refused.size(), 1u);
    const std::vector<std::string> panel = platform::network::verdictLines(refused[0]);
    ASSERT_EQ(panel.size(), 2u);
    EXPECT_EQ(panel[1].rfind("認められませんでした: the claimed points (500)", 0), 0u) << panel[1];
}

TEST(SharedRankingClient, AGameWithoutASeedIsNotSentAndThatIsSaidOnce) {
    const std::string outbox = tempFolder("outbox") + "/outbox";
    // Nobody listens on port 9 of the loopback address.
    SharedRanking ranking("http://127.0.0.1:9", outbox, HttpLimits{1, 1});
    std::uint32_t seed = 0;
    EXPECT_FALSE(ranking.takeSeed(seed));
    EXPECT_FALSE(ranking.takeSeed(seed));
    ranking.resultWritten(idleResult("Nobody"));
    EXPECT_FALSE(ranking.resultWaiting());
    ranking.sendResult("a journal");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const std::vector<std::string> lines = ranking.takeLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "Shared ranking: no seed from the server at hand; this game is not sent");
    EXPECT_TRUE(outboxFiles(outbox).empty());
}

TEST(SharedRankingClient, AGameFinishedWhileTheServerIsDownGoesOutOnceWhenItIsBack) {
    const std::vector<std::string> args = serverArgs("sqlite");  // one data folder for both servers
    const std::string outbox = tempFolder("outbox") + "/outbox";
    std::string letter, key;
    {
        ServerProcess first(args);
        SharedRanking ranking(address(first.port()), outbox, HttpLimits{1, 3});
        std::uint32_t seed = 0;
        ASSERT_TRUE(seedWithin(ranking, seed));
        const std::string journal = playedOnIssuedSeed(seed, "Offline");
        first.stop(SIGKILL);
        ranking.resultWritten(idleResult("Offline"));
        ranking.sendResult(journal);
        linesUntil(ranking, "it waits in the outbox");
        const std::vector<std::string> kept = outboxFiles(outbox);
        ASSERT_EQ(kept.size(), 1u);
        key = kept[0];
        letter = readAll(outbox + "/" + key);
        EXPECT_NE(letter.find("\"game\""), std::string::npos);
    }  // the game quits with the letter unsent

    issuedEarlier(args);
    ServerProcess back(args);
    {
        SharedRanking ranking(address(back.port()), outbox);
        linesUntil(ranking, "Shared ranking: 1st of 1 this week");
        EXPECT_TRUE(outboxFiles(outbox).empty());
    }
    // The same letter once more (a game killed between the server's answer and removing it):
    // the server knows its key and keeps one record.
    std::ofstream(outbox + "/" + key) << letter;
    {
        SharedRanking ranking(address(back.port()), outbox);
        linesUntil(ranking, "Shared ranking: 1st of 1 this week");
        EXPECT_TRUE(outboxFiles(outbox).empty());
    }
    ApiClient client(back.port());
    EXPECT_EQ(client.get("/api/v1/boards/week").body["total"], 1);
}

// A server on the loopback address that answers every request the same bad way, or with one
// answer given whole, and notes what it was asked.
class BadServer {
public:
    enum class Way { Garbage, Failing, Silent, Endless, Fixed };
    struct Asked {
        std::chrono::steady_clock::time_point when;
        std::string line;  // "POST /api/v1/submissions HTTP/1.1"
        std::string key;   // its Idempotency-Key, if any
    };
    explicit BadServer(Way way, std::string fixed = "") : way_(way), fixed_(std::move(fixed)) {
        listener_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in at{};
        at.sin_family = AF_INET;
        at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(listener_, reinterpret_cast<sockaddr*>(&at), sizeof at);
        listen(listener_, 8);
        socklen_t size = sizeof at;
        getsockname(listener_, reinterpret_cast<sockaddr*>(&at), &size);
        port_ = ntohs(at.sin_port);
        thread_ = std::thread([this] { serve(); });
    }
    // An HTTP answer with `status` and a JSON body, for every request.
    static std::string answer(int status, const std::string& body) {
        return "HTTP/1.1 " + std::to_string(status) +
               " X\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" +
               body;
    }
    ~BadServer() {
        stopping_ = true;
        shutdown(listener_, SHUT_RDWR);
        close(listener_);
        thread_.join();
    }
    int port() const { return port_; }
    long long bytesSent() const { return sent_; }
    // The requests for `path` so far.
    std::vector<Asked> asked(const std::string& path) {
        std::lock_guard lock(mutex_);
        std::vector<Asked> out;
        for (const Asked& a : asked_)
            if (a.line.find(" " + path + " ") != std::string::npos) out.push_back(a);
        return out;
    }

private:
    void serve() {
        while (!stopping_) {
            const int peer = accept(listener_, nullptr, nullptr);
            if (peer < 0) return;
            char request[65536];
            const ssize_t got = recv(peer, request, sizeof request, 0);
            note(std::string(request, got > 0 ? static_cast<std::size_t>(got) : 0));
            answer(peer);
            close(peer);
        }
    }
    void note(const std::string& request) {
        Asked a{std::chrono::steady_clock::now(), request.substr(0, request.find("\r\n")), ""};
        const std::size_t key = request.find("Idempotency-Key: ");
        if (key != std::string::npos) a.key = request.substr(key + 17, request.find("\r\n", key) - key - 17);
        std::lock_guard lock(mutex_);
        asked_.push_back(a);
    }
    void answer(int peer) {
        auto put = [&](const std::string& text) {
            const ssize_t n = send(peer, text.data(), text.size(), MSG_NOSIGNAL);
            if (n > 0) sent_ += n;
            return n == static_cast<ssize_t>(text.size());
        };
        switch (way_) {
            case Way::Garbage: put("HTTP/1.1 201 Created\r\nContent-Length: 9\r\n\r\n{\"game\":["); break;
            case Way::Failing: put("HTTP/1.1 500 Internal Server Error\r\nContent-Length: 2\r\n\r\n{}"); break;
            case Way::Silent:
                for (int k = 0; k < 100 && !stopping_; ++k) std::this_thread::sleep_for(std::chrono::milliseconds(50));
                break;
            case Way::Endless: {
                // A gigabyte announced and sent until the client hangs up (it stops at its bound).
                const std::string block(1 << 16, 'x');
                if (!put("HTTP/1.1 202 Accepted\r\nContent-Length: 1000000000\r\n\r\n")) break;
                for (long long k = 0; k < 1000000000LL / (1 << 16) && !stopping_; ++k)
                    if (!put(block)) break;
                break;
            }
            case Way::Fixed: put(fixed_); break;
        }
    }

    Way way_;
    std::string fixed_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::atomic<long long> sent_{0};
    std::mutex mutex_;
    std::vector<Asked> asked_;
    std::thread thread_;
};

TEST(SharedRankingClient, BadAnswersLeaveTheOutboxAsItWas) {
    const std::string letter = R"({"journal":"j","claim":{"name":"Kept","level":1,"points":0,"levelProgress":0}})";
    for (BadServer::Way way :
         {BadServer::Way::Garbage, BadServer::Way::Failing, BadServer::Way::Silent, BadServer::Way::Endless}) {
        SCOPED_TRACE(static_cast<int>(way));
        BadServer bad(way);
        const std::string outbox = tempFolder("outbox");
        const std::string file = outbox + "/00000000000000000000000000000001.json";
        std::ofstream(file) << letter;
        const auto start = std::chrono::steady_clock::now();
        {
            SharedRanking ranking(address(bad.port()), outbox, HttpLimits{1, 2});
            std::uint32_t seed = 0;
            // Garbage and a 202 that never ends are no answer; the letter stays for a later try.
            linesUntil(ranking, "it waits in the outbox", 20);
            EXPECT_FALSE(ranking.takeSeed(seed));
        }
        // Quitting breaks off whatever request is under way.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(15));
        EXPECT_EQ(readAll(file), letter);
        if (way == BadServer::Way::Endless) {
            EXPECT_LT(bad.bytesSent(), 64LL << 20);
        }
    }
}

// A letter of the outbox, written `agoSeconds` before now.
std::string putLetter(const std::string& outbox, const std::string& key, int agoSeconds) {
    const std::string file = outbox + "/" + key + ".json";
    std::ofstream(file) << R"({"journal":"j","claim":{"name":"Kept","level":1,"points":0,"levelProgress":0}})";
    fs::last_write_time(file, fs::file_time_type::clock::now() - std::chrono::seconds(agoSeconds));
    return file;
}

const std::string kOlder = "00000000000000000000000000000002", kNewer = "00000000000000000000000000000001";

TEST(SharedRankingClient, TooManyRequestsIsAWaitNotARefusal) {
    BadServer busy(BadServer::Way::Fixed, BadServer::answer(429, R"({"error":"too many requests"})"));
    const std::string outbox = tempFolder("outbox");
    putLetter(outbox, kNewer, 0);
    {
        SharedRanking ranking(address(busy.port()), outbox, HttpLimits{1, 2});
        linesUntil(ranking, "(too many requests); it waits in the outbox", 20);
    }
    EXPECT_EQ(outboxFiles(outbox), std::vector<std::string>{kNewer + ".json"});
}

TEST(SharedRankingClient, ARefusedLetterIsSetAsideAsKeyRefusedAndNotSentAgain) {
    BadServer refusing(BadServer::Way::Fixed, BadServer::answer(400, R"({"error":"the journal is not one"})"));
    const std::string outbox = tempFolder("outbox");
    const std::string file = putLetter(outbox, kNewer, 0);
    const std::string letter = readAll(file);
    {
        SharedRanking ranking(address(refusing.port()), outbox, HttpLimits{1, 2});
        linesUntil(ranking, "Shared ranking: the server refused the game: the journal is not one", 20);
    }
    EXPECT_EQ(outboxFiles(outbox), std::vector<std::string>{kNewer + ".refused"});
    EXPECT_EQ(readAll(outbox + "/" + kNewer + ".refused"), letter);
    // A later start leaves it alone.
    {
        SharedRanking ranking(address(refusing.port()), outbox, HttpLimits{1, 2});
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }
    EXPECT_EQ(refusing.asked("/api/v1/submissions").size(), 1u);
}

TEST(SharedRankingClient, TheOutboxGoesOutOldestFirst) {
    BadServer taking(BadServer::Way::Fixed,
                     BadServer::answer(202, R"({"id":"1","status":"rejected","reason":"seen"})"));
    const std::string outbox = tempFolder("outbox");
    putLetter(outbox, kNewer, 10);
    putLetter(outbox, kOlder, 100);  // its key sorts after the newer one's
    {
        SharedRanking ranking(address(taking.port()), outbox, HttpLimits{1, 2});
        // Each letter leaves the outbox once its answer is in.
        for (int k = 0; k < 200 && !outboxFiles(outbox).empty(); ++k)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    const auto sent = taking.asked("/api/v1/submissions");
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].key, kOlder);
    EXPECT_EQ(sent[1].key, kNewer);
    EXPECT_TRUE(outboxFiles(outbox).empty());
}

TEST(SharedRankingClient, AFailingServerIsAskedLessAndLessOften) {
    BadServer failing(BadServer::Way::Failing);
    const std::string outbox = tempFolder("outbox");
    putLetter(outbox, kNewer, 0);
    std::vector<BadServer::Asked> sent;
    {
        SharedRanking ranking(address(failing.port()), outbox, HttpLimits{1, 2});
        // Two seconds, then four: the third try comes six seconds after the first.
        for (int k = 0; k < 200 && (sent = failing.asked("/api/v1/submissions")).size() < 3; ++k)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_GE(sent.size(), 3u);
    const auto first = sent[1].when - sent[0].when, second = sent[2].when - sent[1].when;
    EXPECT_GE(first, std::chrono::milliseconds(1500));
    EXPECT_GE(second, first * 5 / 4) << "the wait did not grow";
    // Nothing else is asked meanwhile: no seed while a letter cannot go.
    EXPECT_EQ(failing.asked("/api/v1/games").size(), 0u);
}

TEST(SharedRankingClient, AnIssuedGameWithoutASeedGivesNoSeed) {
    BadServer seedless(BadServer::Way::Fixed, BadServer::answer(201, R"({"game":"g1"})"));
    SharedRanking ranking(address(seedless.port()), tempFolder("outbox"), HttpLimits{1, 2});
    for (int k = 0; k < 100 && seedless.asked("/api/v1/games").empty(); ++k)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    std::uint32_t seed = 0;
    EXPECT_FALSE(ranking.takeSeed(seed)) << "took seed " << seed;

    BadServer seeded(BadServer::Way::Fixed, BadServer::answer(201, R"({"game":"g2","seed":4294967295})"));
    SharedRanking other(address(seeded.port()), tempFolder("outbox2"), HttpLimits{1, 2});
    ASSERT_TRUE(seedWithin(other, seed, 10));
    EXPECT_EQ(seed, 4294967295u);
}

}  // namespace
