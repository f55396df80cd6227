// The title menu driven like a player: the title is built in frame 446 of a fresh run (the splash
// asks for the wipe in frame 401, the switch follows 45 frames later); the wipe reopens in frame
// 450 and has come to rest fully open after the update of frame 489.

#include "scene/sim_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using simtest::timeline::kTitleBuilt;
constexpr long long kFirstOpenFrame = simtest::timeline::kTitleOpen;

std::vector<long long> soundFrames(const simtest::Run& run, int index) {
    std::vector<long long> frames;
    for (const std::string& line : run.events("se"))
        if (simtest::numberField(line, "index") == index) frames.push_back(simtest::Run::frameField(line));
    return frames;
}

// The scene events after the title was built: frame and id.
std::vector<std::pair<long long, int>> scenesAfterTitle(const simtest::Run& run) {
    std::vector<std::pair<long long, int>> out;
    for (const std::string& line : run.events("scene")) {
        long long frame = simtest::Run::frameField(line);
        if (frame <= kTitleBuilt) continue;
        out.emplace_back(frame, simtest::numberField(line, "id"));
    }
    return out;
}

// A key pressed for exactly one frame.
using simtest::tap;

TEST(TitleMenu, IsBuiltWhenTheSplashHandsOver) {
    simtest::Run run = simtest::run(kTitleBuilt + 1);
    EXPECT_EQ(run.frameOf("scene", "\"id\":0"), kTitleBuilt);
    EXPECT_TRUE(scenesAfterTitle(run).empty());
}

TEST(TitleMenu, HoldingDownMovesOnHoldCounts1_11_21) {
    const std::string script = "500 key DOWN down\n525 key DOWN up\n" + tap(530, "Z");
    simtest::Run run = simtest::run(700, script);
    EXPECT_EQ(soundFrames(run, 2), (std::vector<long long>{500, 510, 520}));
    EXPECT_EQ(soundFrames(run, 3), (std::vector<long long>{530}));
    // Three moves from TrialMode reach "End".
    EXPECT_EQ(scenesAfterTitle(run), (std::vector<std::pair<long long, int>>{{575, 255}}));
    EXPECT_EQ(run.frameOf("quit"), 575);
}

// Each confirm meets a fully open wipe, so the choice follows 45 frames later.
TEST(TitleMenu, ChoicesWrapAndLeadToTheirScenes) {
    struct Case {
        const char* what;
        std::string script;
        std::vector<long long> moveSounds;
        long long confirm;
        int scene;
    };
    const Case cases[] = {
        {"Z at once", tap(kFirstOpenFrame, "Z"), {}, kFirstOpenFrame, 10},
        {"Up from the first selects the last", tap(500, "UP") + tap(510, "Z"), {500}, 510, 255},
        {"Down from the last selects the first",
         tap(500, "UP") + tap(505, "DOWN") + tap(507, "DOWN") + tap(510, "Z"),
         {500, 505, 507},
         510,
         15},
        {"Down twice", tap(500, "DOWN") + tap(502, "DOWN") + tap(510, "Z"), {500, 502}, 510, 30},
        {"Up and Down together cancel, both heard",
         "500 key UP down\n500 key DOWN down\n501 key UP up\n501 key DOWN up\n" + tap(510, "Z"),
         {500, 500},
         510,
         10},
        {"Z held while moving confirms the entry moved to", "500 key DOWN down\n500 key Z down\n", {500}, 500, 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        simtest::Run run = simtest::run(c.confirm + 60, c.script);
        EXPECT_EQ(soundFrames(run, 2), c.moveSounds);
        EXPECT_EQ(soundFrames(run, 3), (std::vector<long long>{c.confirm}));
        EXPECT_EQ(scenesAfterTitle(run), (std::vector<std::pair<long long, int>>{{c.confirm + 45, c.scene}}));
    }
}

TEST(TitleMenu, KeysDuringTheClosingChangeNothing) {
    const std::string script =
        tap(500, "Z") + tap(505, "DOWN") + tap(510, "Z") + tap(520, "UP") + "530 key Z down\n530 key DOWN down\n";
    simtest::Run run = simtest::run(600, script);
    EXPECT_TRUE(soundFrames(run, 2).empty());
    EXPECT_EQ(soundFrames(run, 3), (std::vector<long long>{500}));
    EXPECT_EQ(scenesAfterTitle(run), (std::vector<std::pair<long long, int>>{{545, 10}}));
}

// Z held since the splash is accepted in the title's first frame, while the wipe is still closed
// from the switch. The reopening would undo the request and leave the menu locked for good; the
// locked menu asks again, so the wipe closes from where it stands and the choice follows.
TEST(TitleMenu, ZHeldAcrossTheSwitchStillLeadsOn) {
    simtest::Run run = simtest::run(700, "0 key Z down\n");
    EXPECT_EQ(soundFrames(run, 3), (std::vector<long long>{kTitleBuilt + 1}));
    // Reopened in 450; asked again from 451, counted closed in 451..455, carried out in 456.
    EXPECT_EQ(scenesAfterTitle(run), (std::vector<std::pair<long long, int>>{{456, 10}}));
}

TEST(TitleMenu, EndClosesTheWipeBeforeTheProgramEnds) {
    simtest::Run run = simtest::run(900, tap(500, "UP") + tap(kFirstOpenFrame + 20, "Z"));
    EXPECT_EQ(run.frameOf("scene", "\"id\":255"), kFirstOpenFrame + 65);
    EXPECT_EQ(run.frameOf("quit"), kFirstOpenFrame + 65);
    EXPECT_EQ(simtest::Run::frameField(run.trace.back()), kFirstOpenFrame + 65);
    EXPECT_EQ(run.status, 0);
}

}  // namespace
