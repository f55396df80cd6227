/*
 * Checks which scene is alive, and what is left of the play result, after one scene hands over to
 * another. A helper builds the scene that ran, plants a known result and the wanted scene id in
 * the shared Program, then calls switchScenes. The tests read the outcome back from the Program
 * and the scene pointers.
 */
#include "app/scene_switch.h"
#include "program/program.h"

#include <gtest/gtest.h>

namespace {

// An id with no scene of its own, such as Quit, falls through to false.
bool holds(const Scenes& s, std::int32_t id) {
    switch (id) {
        case SceneId::Splash: return s.splash != nullptr;
        case SceneId::Title: return s.title != nullptr;
        case SceneId::TrialMode: return s.trialMode != nullptr;
        case SceneId::EndlessMode: return s.endlessMode != nullptr;
        case SceneId::Pause: return s.pause != nullptr;
        case SceneId::Result: return s.result != nullptr;
        case SceneId::Ranking: return s.ranking != nullptr;
    }
    return false;
}

int sceneCount(const Scenes& s) {
    // Double negation turns a pointer into 0 or 1, so the sum is the number of live scenes.
    return !!s.splash + !!s.title + !!s.trialMode + !!s.endlessMode + !!s.pause + !!s.result + !!s.ranking;
}

// Builds the scene `ran`, lets it name `next`, and switches.
struct Switch {
    Program program;
    Scenes scenes;

    // The result and the next id are set after construction, so nothing the scene's constructor
    // writes there can reach the switch. 700, 4 and 3 all differ from the reset values 0, 1 and 0,
    // which makes a reset visible in every field.
    void run(std::int32_t ran, std::int32_t next) {
        constructScene(scenes, program, ran);
        program.playResult = PlayResult{700, 4, 3};
        program.sceneId = next;
        switchScenes(scenes, program, ran);
    }
};

TEST(SceneSwitch, TheTableBuildsTheNamedSceneAndDropsTheOldOne) {
    struct Case {
        // A `built` of -1 means that no scene may remain.
        std::int32_t ran, next, built;
        PlayResult after;
    };
    const PlayResult kept{700, 4, 3};
    // Leaving the title resets points and level but keeps the progress of 3; leaving the result,
    // or pause for the title, clears the progress too.
    const Case cases[] = {
        {SceneId::Splash, SceneId::Title, SceneId::Title, kept},
        {SceneId::Splash, SceneId::Ranking, SceneId::Title, kept},  // always the title
        {SceneId::Title, SceneId::TrialMode, SceneId::TrialMode, {0, 1, 3}},
        {SceneId::Title, SceneId::EndlessMode, SceneId::EndlessMode, {0, 1, 3}},
        {SceneId::Title, SceneId::Ranking, SceneId::Ranking, {0, 1, 3}},
        {SceneId::Title, SceneId::Quit, -1, {0, 1, 3}},
        {SceneId::TrialMode, SceneId::Pause, SceneId::Pause, kept},
        {SceneId::TrialMode, SceneId::Result, SceneId::Result, kept},
        {SceneId::EndlessMode, SceneId::Pause, SceneId::Pause, kept},
        {SceneId::Pause, SceneId::Title, SceneId::Title, {0, 1, 0}},
        {SceneId::Pause, SceneId::TrialMode, SceneId::TrialMode, kept},
        {SceneId::Pause, SceneId::EndlessMode, SceneId::EndlessMode, kept},
        {SceneId::Pause, SceneId::Quit, -1, kept},
        {SceneId::Result, SceneId::Title, SceneId::Title, {0, 1, 0}},
        {SceneId::Result, SceneId::TrialMode, SceneId::TrialMode, {0, 1, 0}},
        {SceneId::Result, SceneId::Quit, -1, {0, 1, 0}},
        {SceneId::Ranking, SceneId::Title, SceneId::Title, kept},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "from " << c.ran << " to " << c.next);
        Switch s;
        s.run(c.ran, c.next);
        if (c.built < 0) {
            EXPECT_EQ(sceneCount(s.scenes), 0);
        } else {
            // Both checks are needed: a count of 1 would also fit an old scene left in place with
            // nothing built.
            EXPECT_EQ(sceneCount(s.scenes), 1);
            EXPECT_TRUE(holds(s.scenes, c.built));
        }
        EXPECT_EQ(s.program.playResult.points, c.after.points);
        EXPECT_EQ(s.program.playResult.level, c.after.level);
        EXPECT_EQ(s.program.playResult.levelProgress, c.after.levelProgress);
        destroyAllScenes(s.scenes);
    }
}

TEST(SceneSwitch, PauseRemembersTheModeAndOnlyTrialModeIsRecorded) {
    for (std::int32_t mode : {SceneId::TrialMode, SceneId::EndlessMode}) {
        Switch toPause;
        toPause.run(mode, SceneId::Pause);
        // Stops the test here on null, before the next line dereferences the pointer.
        ASSERT_TRUE(toPause.scenes.pause);
        EXPECT_EQ(toPause.scenes.pause->returnScene, mode);
        destroyAllScenes(toPause.scenes);

        Switch toResult;
        toResult.run(mode, SceneId::Result);
        ASSERT_TRUE(toResult.scenes.result);
        EXPECT_EQ(toResult.scenes.result->recordResult, mode == SceneId::TrialMode ? 1 : 0);
        destroyAllScenes(toResult.scenes);
    }
}

}  // namespace
