// The pause screen: "Return" builds a fresh game of the paused mode with the points, level and
// progress kept; "Title" drops them; "End" quits; nothing is ever recorded on these ways.

#include "scene/records_screen_run.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using simtest::tap;

struct Left {
    std::int32_t returnScene = -1;
    bool trialMode = false, endlessMode = false, title = false;
    PlayResult playResult{-1, -1, -1};
};

simtest::Run runPause(std::int32_t mode, const std::string& script, Left& left) {
    simtest::ScreenRun options;
    options.ran = mode;
    options.next = SceneId::Pause;
    options.playResult = PlayResult{700, 4, 3};
    options.frames = 150;
    options.script = script;
    options.workdir = simtest::makeWorkdir("pause");
    options.watch = [&left](long long, Scenes& scenes, Program& program) {
        if (scenes.pause) left.returnScene = scenes.pause->returnScene;
        left.trialMode = scenes.trialMode != nullptr;
        left.endlessMode = scenes.endlessMode != nullptr;
        left.title = scenes.title != nullptr;
        left.playResult = program.playResult;
    };
    return simtest::runScreen(options);
}

constexpr long long kPauseConfirm = simtest::kScreenOpen;
constexpr long long kPauseCarriedOut = kPauseConfirm + 45;

TEST(PauseScreen, ChoicesLeadOnAndOnlyReturnKeepsTheResult) {
    struct Case {
        const char* what;
        std::int32_t mode;
        std::string moves;
        std::int32_t scene;
        PlayResult after;
    };
    const PlayResult kept{700, 4, 3}, fresh{0, 1, 0};
    const Case cases[] = {
        {"Return to TrialMode", SceneId::TrialMode, "", SceneId::TrialMode, kept},
        {"Return to EndlessMode", SceneId::EndlessMode, "", SceneId::EndlessMode, kept},
        {"Title", SceneId::TrialMode, tap(10, "DOWN"), SceneId::Title, fresh},
        {"Up from Return selects End", SceneId::EndlessMode, tap(10, "UP"), SceneId::Quit, kept},
        {"Down from End selects Return", SceneId::TrialMode, tap(10, "UP") + tap(12, "DOWN"), SceneId::TrialMode, kept},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Left left;
        simtest::Run run = runPause(c.mode, c.moves + tap(kPauseConfirm, "Z"), left);
        EXPECT_EQ(run.frameOf("se", "\"index\":3"), kPauseConfirm);
        EXPECT_EQ(run.frameOf("scene", "\"id\":" + std::to_string(c.scene) + "}"), kPauseCarriedOut);
        EXPECT_EQ(left.returnScene, c.mode);
        EXPECT_EQ(left.trialMode, c.scene == SceneId::TrialMode);
        EXPECT_EQ(left.endlessMode, c.scene == SceneId::EndlessMode);
        EXPECT_EQ(left.title, c.scene == SceneId::Title);
        EXPECT_EQ(left.playResult.points, c.after.points);
        EXPECT_EQ(left.playResult.level, c.after.level);
        EXPECT_EQ(left.playResult.levelProgress, c.after.levelProgress);
        EXPECT_TRUE(run.events("ranking-write").empty());
    }
}

// Z still held from firing confirms "Return" in the screen's first frame, while the wipe is
// still closed from the switch; the locked menu asks again once it reopens (after frame 4), so
// the wipe is counted closed in frames 5..9 and the game is resumed in frame 10.
TEST(PauseScreen, ZHeldFromTheGameResumesAtOnce) {
    Left left;
    simtest::Run run = runPause(SceneId::TrialMode, "0 key Z down\n", left);
    EXPECT_EQ(run.frameOf("se", "\"index\":3"), 1);
    EXPECT_EQ(run.frameOf("scene", "\"id\":10"), 10);
    EXPECT_TRUE(left.trialMode);
}

TEST(PauseScreen, KeysWhileTheWipeClosesChangeNothing) {
    Left left;
    simtest::Run run = runPause(SceneId::EndlessMode, tap(kPauseConfirm, "Z") + tap(kPauseConfirm + 5, "DOWN"), left);
    EXPECT_EQ(run.frameOf("se", "\"index\":2"), -1);
    EXPECT_EQ(run.frameOf("scene", "\"id\":15"), kPauseCarriedOut);
}

}  // namespace
