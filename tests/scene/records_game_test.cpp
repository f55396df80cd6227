// Whole runs through a game: TrialMode chosen with Z in frame 490 starts in frame 535; with no
// shot fired a target escapes every 200 frames from 726, the fifth in 1526, and the result screen
// is built in 1571 (fully open from 1615). Esc in frame 1000 builds the pause screen in 1045.

#include "scene/sim_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;

constexpr long long kResultBuilt = 1571;
constexpr long long kResultOpen = kResultBuilt + 44;
constexpr long long kPauseBuilt = 1045;

using simtest::tap;

const std::string kTrialMode = tap(simtest::timeline::kTitleOpen, "Z");

using simtest::rankingPath;

long long sceneAfter(const simtest::Run& run, long long from, int id) {
    for (const std::string& line : run.events("scene"))
        if (simtest::Run::frameField(line) > from && simtest::numberField(line, "id") == id)
            return simtest::Run::frameField(line);
    return -1;
}

TEST(RecordsGame, TheFifthMissLeadsToTheResultWhichRecordsTheName) {
    const std::string workdir = simtest::makeWorkdir("records-game-result");
    const std::string three = "Ann,5,3000,2\r\nBob,4,1500,1\r\nCid,2,900,0\r\n";
    std::ofstream(rankingPath(workdir), std::ios::binary) << three;
    const long long confirm = kResultOpen + 10;
    const std::string script = kTrialMode + std::to_string(kResultBuilt + 5) + " text Dee\n" +
                               tap(kResultOpen, "DOWN") + std::to_string(confirm) + " key RSHIFT down\n" +
                               std::to_string(confirm) + " key LCONTROL down\n";
    simtest::Run run = simtest::run(confirm + 50, script, 20061, workdir);
    EXPECT_EQ(run.frameOf("miss", "\"misses\":5"), kResultBuilt - 45);
    EXPECT_EQ(run.frameOf("scene", "\"id\":20"), kResultBuilt);
    EXPECT_EQ(run.frameOf("ranking-write", "\"records\":4,\"ok\":true"), confirm + 45);
    EXPECT_EQ(sceneAfter(run, kResultBuilt, 0), confirm + 45);  // "Title"
    std::ifstream in(rankingPath(workdir), std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), three + "Dee,1,0,0\r\n");
}

// "Return" builds a fresh game: the misses count from one again.
TEST(RecordsGame, PauseReturnResumesTheModeAfresh) {
    const long long confirm = kPauseBuilt + 44;
    simtest::Run run = simtest::run(confirm + 300, kTrialMode + tap(1000, "ESCAPE") + tap(confirm, "Z"), 20061,
                                    simtest::makeWorkdir("records-game-pause"));
    EXPECT_EQ(run.frameOf("scene", "\"id\":18"), kPauseBuilt);
    EXPECT_EQ(sceneAfter(run, kPauseBuilt, 10), confirm + 45);
    long long secondFirstMiss = -1;
    for (const std::string& line : run.events("miss"))
        if (simtest::Run::frameField(line) > confirm + 45 && simtest::numberField(line, "misses") == 1)
            secondFirstMiss = simtest::Run::frameField(line);
    EXPECT_GT(secondFirstMiss, confirm + 45);
    EXPECT_TRUE(run.events("ranking-write").empty());
}

}  // namespace
