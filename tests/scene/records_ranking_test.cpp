// The ranking screen reached from the title like a player: Down twice and Z in frame 510 build it
// in frame 555 (its first frame routine runs in 556); the wipe is at rest fully open from 599.

#include "platform/headless/headless_backend.h"
#include "scene/records_screen_run.h"
#include "scene/sim_fixture.h"

#include <gtest/gtest.h>

#include "support/offscreen_drawing.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr long long kRankingBuilt = simtest::timeline::kEndlessConfirm + simtest::timeline::kSceneChange;
constexpr long long kRankingOpen = kRankingBuilt + 44;

using simtest::tap;

// The frame in which the title came back after the ranking screen, or -1.
long long titleAgain(const simtest::Run& run) {
    for (const std::string& line : run.events("scene"))
        if (simtest::numberField(line, "id") == 0 && simtest::Run::frameField(line) > kRankingBuilt)
            return simtest::Run::frameField(line);
    return -1;
}

const std::string kToRanking = tap(500, "DOWN") + tap(502, "DOWN") + tap(510, "Z");

std::string records(int count) {
    std::string bytes;
    for (int i = 1; i <= count; ++i)
        bytes += "p" + std::to_string(i) + "," + std::to_string(i % 7 + 1) + "," + std::to_string(100000 - 1000 * i) +
                 ",0\r\n";
    return bytes;
}

std::string workdirWith(const std::string& name, const std::string* ranking) {
    const std::string workdir = simtest::makeWorkdir(name);
    if (ranking) std::ofstream(fs::path(workdir) / ".." / "Item" / "RankData.csv", std::ios::binary) << *ranking;
    return workdir;
}

TEST(RankingScreen, IsBuiltFromTheTitleAndReturnsToIt) {
    const std::string file = records(3);
    const std::string script = kToRanking + tap(kRankingOpen + 10, "DOWN") + tap(kRankingOpen + 20, "Z");
    simtest::Run run = simtest::run(kRankingOpen + 70, script, 20061, workdirWith("ranking-return", &file));
    EXPECT_EQ(run.frameOf("scene", "\"id\":30"), kRankingBuilt);
    // One entry: Down keeps "Return" selected but is heard.
    EXPECT_EQ(run.frameOf("se", "\"index\":2}"), 500);
    EXPECT_EQ(run.events("se").size(), 5u);  // Down, Down, Z on the title; Down, Z here
    EXPECT_EQ(titleAgain(run), kRankingOpen + 65);
    EXPECT_TRUE(run.events("log").empty());
}

TEST(RankingScreen, AMissingFileIsToldAndTheScreenStillWorks) {
    simtest::Run run = simtest::run(kRankingOpen + 50, kToRanking + tap(kRankingOpen, "Z"), 20061,
                                    workdirWith("ranking-missing", nullptr));
    EXPECT_EQ(run.frameOf("log", "\"text\":\"read error\\n\""), kRankingBuilt);
    EXPECT_EQ(titleAgain(run), kRankingOpen + 45);
}

// Z held from the title's confirm into the screen returns at once: accepted in its first frame,
// asked again when the wipe reopens after frame 559, counted closed in 560..564.
TEST(RankingScreen, ZHeldIntoTheScreenReturnsAtOnce) {
    const std::string file = records(3);
    simtest::Run run = simtest::run(600, tap(500, "DOWN") + tap(502, "DOWN") + "510 key Z down\n", 20061,
                                    workdirWith("ranking-zheld", &file));
    EXPECT_EQ(run.frameOf("se", "\"index\":3}"), 510);
    EXPECT_EQ(titleAgain(run), kRankingBuilt + 10);
}

// The table holds the file's first ten records in file order, whatever follows them.
TEST(RankingScreen, HoldsTheFirstTenRecordsInFileOrder) {
    const std::string file = records(25);
    std::vector<std::string> names;
    simtest::ScreenRun options;
    options.ran = SceneId::Title;
    options.next = SceneId::Ranking;
    options.frames = 3;
    options.workdir = workdirWith("ranking-table", &file);
    options.watch = [&names](long long frame, Scenes& scenes, Program&) {
        if (frame != 2 || !scenes.ranking) return;
        for (std::int32_t k = 0; k < scenes.ranking->table.count; ++k)
            names.push_back(scenes.ranking->table.records[static_cast<std::size_t>(k)].name);
    };
    simtest::runScreen(options);
    EXPECT_EQ(names, (std::vector<std::string>{"p1", "p2", "p3", "p4", "p5", "p6", "p7", "p8", "p9", "p10"}));
}

// Bright (near-white) pixels in the text box of each row, on the frame photographed.
std::vector<int> brightPerRow(const std::vector<std::uint8_t>& pixels) {
    std::vector<int> counts;
    for (int i = 0; i < 10; ++i) {
        const int x0 = (i < 5 ? 170 : 5) + 8, y0 = i < 5 ? 90 + 25 * i : 185 + 25 * i;
        int bright = 0;
        for (int y = y0; y < y0 + 18; ++y)
            for (int x = x0; x < x0 + 250; ++x) {
                const std::uint8_t* p = &pixels[(static_cast<std::size_t>(y) * 640 + x) * 4];
                if (p[0] > 200 && p[1] > 200 && p[2] > 200) ++bright;
            }
        counts.push_back(bright);
    }
    return counts;
}

std::vector<int> photographRows(const std::string& name, const std::string* file) {
    const long long frame = kRankingOpen + 5;
    const std::string workdir = workdirWith(name, file);
    sim::SimOptions options;
    options.headless.frames = frame + 1;
    options.headless.screenshots[frame] = (fs::path(workdir) / "ranking.png").string();
    options.workdir = workdir;
    std::istringstream in(kToRanking + "0 mouse 630 470\n");
    std::string error;
    EXPECT_TRUE(platform::parseInputScript(in, options.headless.script, error)) << error;
    sim::runSim(options);
    const std::vector<std::uint8_t>& pixels = platform::lastPresentedPixels();
    if (pixels.size() != 640u * 480u * 4u) return {};
    return brightPerRow(pixels);
}

// Ten rows for a long file; for a short one the rows past its last record show only what the
// screen shows without any file (same seed, same backdrop): nothing of a record.
TEST(RankingScreen, RowsPastTheLastRecordStayBlank) {
    const std::string many = records(25), few = records(3);
    const std::vector<int> none = photographRows("ranking-shot-none", nullptr);
    if (none.empty()) SKIP_WITHOUT_OFFSCREEN_DRAWING();
    const std::vector<int> full = photographRows("ranking-shot-many", &many);
    const std::vector<int> short3 = photographRows("ranking-shot-few", &few);
    ASSERT_EQ(full.size(), 10u);
    ASSERT_EQ(short3.size(), 10u);
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE("row " + std::to_string(i + 1));
        EXPECT_GT(full[i], none[i] + 100);
        if (i < 3) EXPECT_GT(short3[i], none[i] + 100);
        else EXPECT_EQ(short3[i], none[i]);
    }
}

}  // namespace
