// Two installations of the desktop game race for one free name against a real server: exactly
// one of them owns it, and the other's log says why its game was refused. The owner's key,
// carried to a third installation, plays under the name there; the key shows on no log.

#include "platform/network/player_key.h"
#include "platform/network/shared_ranking.h"
#include "server/api_client.h"
#include "server/game_journals.h"
#include "server/issued_games.h"
#include "server/server_process.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

namespace servertest {
std::vector<std::string> serverArgs(const std::string& backend);
}  // namespace servertest

namespace {

using namespace servertest;
using platform::network::SharedRanking;

// One installation: its own outbox and player key file, as its state folder holds them.
struct Installation {
    explicit Installation(int port, const std::string& label)
        : folder(tempFolder(label)),
          ranking("http://127.0.0.1:" + std::to_string(port), folder + "/outbox", {}, folder + "/player-key") {}
    std::string keyFile() const { return folder + "/player-key"; }

    // Plays an idle game under `name` on the server's seed and sends it.
    void play(const std::vector<std::string>& args, const std::string& name) {
        std::uint32_t seed = 0;
        bool got = false;
        for (int k = 0; k < 400 && !(got = ranking.takeSeed(seed)); ++k)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        ASSERT_TRUE(got) << "no seed";
        const std::string journal = playedOnIssuedSeed(seed, name);
        issuedEarlier(args);
        ranking.resultWritten({name, 1, 0, 0});
        ranking.sendResult(journal);
    }
    // The verdict line on this installation's log (at most a minute), every line kept in `seen`.
    std::string verdict() {
        for (int k = 0; k < 1200; ++k) {
            for (std::string& line : ranking.takeLines()) seen.push_back(std::move(line));
            for (const std::string& line : seen)
                if (line.find("this week") != std::string::npos || line.find("refused") != std::string::npos) {
                    const std::string found = line;
                    seen.erase(std::find(seen.begin(), seen.end(), found));
                    log.push_back(found);
                    return found;
                }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        ADD_FAILURE() << "no verdict on the log";
        return "";
    }

    std::string folder;
    SharedRanking ranking;
    std::vector<std::string> seen, log;
};

json playerPage(int port, const std::string& key) {
    httplib::Client http("127.0.0.1", port);
    auto res = http.Get("/api/v1/players/me", httplib::Headers{{"Player-Key", key}});
    return res && res->status == 200 ? json::parse(res->body, nullptr, false) : json();
}

class NameRace : public ::testing::TestWithParam<std::string> {};

TEST_P(NameRace, OneOfTwoInstallationsOwnsTheNameAndTheOthersLogSaysWhy) {
    const std::vector<std::string> args = serverArgs(GetParam());
    ServerProcess server(args);
    Installation first(server.port(), "first"), second(server.port(), "second");
    // Both games are sent before either is judged: the verdicts race for the name.
    first.play(args, "Racer");
    second.play(args, "RACER");
    const std::string a = first.verdict(), b = second.verdict();
    const bool firstOwns = a.find("this week") != std::string::npos;
    const std::string& lost = firstOwns ? b : a;
    EXPECT_NE(firstOwns, b.find("this week") != std::string::npos) << a << "\n" << b;
    EXPECT_NE(lost.find("Shared ranking: refused: name: \""), std::string::npos) << lost;
    EXPECT_NE(lost.find("belongs to another player"), std::string::npos) << lost;

    Installation& owner = firstOwns ? first : second;
    Installation& other = firstOwns ? second : first;
    const std::string ownerKey = platform::network::loadPlayerKey(owner.keyFile());
    const std::string otherKey = platform::network::loadPlayerKey(other.keyFile());
    ASSERT_EQ(ownerKey.size(), 32u);
    ASSERT_EQ(otherKey.size(), 32u);
    EXPECT_NE(ownerKey, otherKey);
    const json page = playerPage(server.port(), ownerKey);
    EXPECT_EQ(page["total"], 1) << page.dump();
    EXPECT_EQ(page["names"].size(), 1u) << page.dump();
    EXPECT_EQ(playerPage(server.port(), otherKey)["total"], 0);

    // The owner's key typed into a third installation (spaced and in capitals, as copied):
    // its games under the name are ranked; the other's next one is refused on arrival.
    Installation carried(server.port(), "carried");
    std::string why, typed;
    for (std::size_t k = 0; k < ownerKey.size(); k += 4) typed += ownerKey.substr(k, 4) + " ";
    std::transform(typed.begin(), typed.end(), typed.begin(), ::toupper);
    ASSERT_TRUE(platform::network::keepPlayerKey(carried.keyFile(), platform::network::typedPlayerKey(typed), why))
        << why;
    carried.play(args, "racer");
    EXPECT_NE(carried.verdict().find("this week"), std::string::npos) << carried.log.back();
    other.play(args, "Racer");
    EXPECT_NE(other.verdict().find("belongs to another player"), std::string::npos) << other.log.back();
    EXPECT_EQ(playerPage(server.port(), ownerKey)["total"], 2);

    // The keys went with the games and nowhere else.
    for (Installation* i : {&first, &second, &carried})
        for (const std::string& line : i->log) {
            EXPECT_EQ(line.find(ownerKey), std::string::npos) << line;
            EXPECT_EQ(line.find(otherKey), std::string::npos) << line;
        }
    EXPECT_EQ(server.log().find(ownerKey), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(, NameRace, ::testing::Values("sqlite", "postgres"),
                         [](const auto& info) { return info.param; });

}  // namespace
