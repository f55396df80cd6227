// The play loop's rules, driven frame by frame with shots and targets placed by hand.

#include "game/play_field.h"

#include <gtest/gtest.h>

namespace {

// The frame counts at which the spawn trace appears in the first 201 frames.
std::vector<int> spawnFrames(GameMode mode, PlayResult start) {
    PlayField field(mode, start);
    std::vector<int> frames;
    for (int f = 0; f <= 200; ++f) {
        // The trace only tells of a spawn by growing, so the number of spawn events is compared
        // before and after the frame.
        std::size_t before = field.events("spawn").size();
        field.frame();
        if (field.events("spawn").size() != before) frames.push_back(f);
    }
    return frames;
}

TEST(GameScene, SpawnChancesFollowTheLevelAndMode) {
    // The lists are exact, so a spawn too many fails as surely as one missing. Both modes agree at
    // level 1; at level 2 Trial spawns at 80 and Endless at 75, and neither does at 0.
    EXPECT_EQ(spawnFrames(GameMode::Trial, {0, 1, 0}), (std::vector<int>{0, 200}));
    EXPECT_EQ(spawnFrames(GameMode::Endless, {0, 1, 0}), (std::vector<int>{0, 200}));
    // A game resumed at level 2.
    EXPECT_EQ(spawnFrames(GameMode::Trial, {2000, 2, 3}), (std::vector<int>{80}));
    EXPECT_EQ(spawnFrames(GameMode::Endless, {2000, 2, 3}), (std::vector<int>{75}));
    EXPECT_EQ(spawnFrames(GameMode::Trial, {0, 10, 0}), (std::vector<int>{144}));
}

TEST(GameScene, AResumedGameKeepsItsResultAndStartsWithoutMisses) {
    // The braces hold points, level and progress, in that order. Misses are kept in the scene's
    // marker instead, so they are not carried over. One frame runs before the checks, so a reset
    // made by the first frame would show.
    PlayField field(GameMode::Trial, {2000, 2, 3});
    field.frame();
    EXPECT_EQ(field.program->playResult.points, 2000);
    EXPECT_EQ(field.program->playResult.level, 2);
    EXPECT_EQ(field.program->playResult.levelProgress, 3);
    EXPECT_EQ(field.scene->marker.misses, 0);
}

TEST(GameScene, TheLowestNumberedTargetInReachTakesTheHit) {
    PlayField field;
    field.scene->frameCounter = 1;  // no spawn chance this frame
    // Slot 5 is filled before slot 2, and the shot stands 5 pixels from both targets on each axis.
    // Neither the order of placing nor the distance can therefore decide, only the slot number.
    field.standTarget(5, 450, 100);
    field.standTarget(2, 460, 110);
    field.placeShot(0, 455, 105, 240);
    field.frame();
    EXPECT_TRUE(field.scene->targets[2].exploding);
    EXPECT_TRUE(field.scene->targets[5].active);
    // The hit uses up the shot, which is why target 5, equally in reach, is still standing.
    EXPECT_FALSE(field.scene->shots[0].active);
    EXPECT_EQ(field.events("hit"),
              (std::vector<std::string>{R"({"frame":1,"event":"hit","target":2,"grade":2,"points":500})"}));
}

TEST(GameScene, AnExplodingTargetIsNoObstacle) {
    PlayField field;
    // Count 0 does spawn a target at level 1, as the spawn test shows; starting at 1 keeps the
    // field to the targets placed by hand.
    field.scene->frameCounter = 1;
    field.standTarget(0, 450, 100);
    // Slot 0 is looked at first, so if exploding targets still counted, it would swallow the shot
    // meant for target 1 on the same spot.
    field.scene->targets[0].explode();
    field.standTarget(1, 450, 100);
    field.placeShot(3, 450, 100, 260);
    field.frame();
    EXPECT_TRUE(field.scene->targets[1].exploding);
    EXPECT_EQ(field.program->playResult.points, 1000);
}

// Progress beyond the threshold is dropped; at most one level a frame.
TEST(GameScene, AGradeThreeHitAtProgress3RaisesLevel1To2WithProgress0) {
    PlayField field(GameMode::Trial, {0, 1, 3});
    field.scene->frameCounter = 1;
    field.standTarget(0, 450, 100);
    // One pixel off the centre on each axis still earns grade 3 and its 1000 points.
    field.placeShot(0, 451, 101, 240);
    field.frame();
    EXPECT_EQ(field.program->playResult.points, 1000);
    EXPECT_EQ(field.program->playResult.level, 2);
    EXPECT_EQ(field.program->playResult.levelProgress, 0);
    EXPECT_EQ(field.program->levelUpFlag, 1);
    EXPECT_EQ(field.events("levelup").size(), 1u);
}

// Reaching the threshold is enough: one bullseye (4) from progress 0 lifts level 1 (threshold 4),
// and 1 + 4 lifts level 2 (threshold 5), in both modes.
TEST(GameScene, ProgressThatReachesTheThresholdExactlyRaisesTheLevel) {
    struct Case {
        GameMode mode;
        std::int8_t level;
        std::int32_t progress;
    };
    const Case cases[] = {
        {GameMode::Trial, 1, 0}, {GameMode::Endless, 1, 0}, {GameMode::Trial, 2, 1}, {GameMode::Endless, 2, 1}};
    for (const Case& c : cases) {
        PlayField field(c.mode, {0, c.level, c.progress});
        field.scene->frameCounter = 1;
        field.standTarget(0, 450, 100);
        // The shot is on the centre, for the full 4 progress. A test for more than the threshold,
        // rather than at least, would leave the level unchanged at 4 of 4 and 5 of 5.
        field.placeShot(0, 450, 100, 240);
        field.frame();
        EXPECT_EQ(field.program->playResult.level, c.level + 1) << int(c.level);
        EXPECT_EQ(field.program->playResult.levelProgress, 0) << int(c.level);
        EXPECT_EQ(field.events("levelup").size(), 1u) << int(c.level);
    }
}

TEST(GameScene, TheLevelStopsAt127) {
    // 127 is the largest value a std::int8_t can hold, so one more raise would overflow that type.
    // The huge progress makes a raise due at once.
    PlayField field(GameMode::Endless, {0, 126, 100000});
    field.scene->frameCounter = 1;
    // The raise comes in frame 1 without a hit, so progress is weighed in frames without one too.
    // The two further frames must not add a second event.
    for (int i = 0; i < 3; ++i) field.frame();
    EXPECT_EQ(field.program->playResult.level, 127);
    EXPECT_EQ(field.events("levelup"), (std::vector<std::string>{R"({"frame":1,"event":"levelup","level":127})"}));
    // At the top, progress keeps counting and targets keep their shortest lifetime.
    field.program->playResult.levelProgress = 100000;
    // Long enough for at least two targets to appear and one to escape. No shot is fired, so
    // progress must come out at exactly 100000.
    for (int i = 0; i < 400; ++i) field.frame();
    EXPECT_EQ(field.program->playResult.level, 127);
    EXPECT_EQ(field.program->playResult.levelProgress, 100000);
    EXPECT_EQ(field.events("levelup").size(), 1u);
    EXPECT_GE(field.events("spawn").size(), 2u);
    EXPECT_GE(field.scene->marker.misses, 1);
}

TEST(GameScene, ATargetHitOnTheFrameItWouldEscapeIsNoMiss) {
    // The run without a shot proves the setup: the same target at the same age does escape and
    // costs a miss. Only then does the other run show that the hit is settled before the escape.
    for (bool shot : {true, false}) {
        SCOPED_TRACE(shot ? "shot" : "left alone");
        PlayField field;
        field.scene->frameCounter = 1;
        field.standTarget(4, 450, 100);
        field.scene->targets[4].age = 190;  // the level-1 lifetime: this frame it would escape
        if (shot) field.placeShot(1, 450, 100, 240);
        field.frame();
        EXPECT_EQ(field.scene->marker.misses, shot ? 0 : 1);
        EXPECT_EQ(field.scene->targets[4].exploding, shot);
        EXPECT_EQ(field.events("miss").size(), shot ? 0u : 1u);
    }
}

TEST(GameScene, FiringNeedsTheLockClearAndAFreeSlot) {
    PlayField field;
    field.scene->frameCounter = 1;
    // Sets the hold count directly and runs one frame, so the steps below can jump from 2 to 6 to
    // 11.
    auto fireWithZ = [&](int holdCount) {
        field.program->keys.counts[platform::key::Z] = holdCount;
        field.frame();
    };
    field.program->keys.menuLock = 1;
    fireWithZ(1);
    EXPECT_TRUE(field.events("fire").empty());
    field.program->keys.menuLock = 0;
    // The lock is clear now, so it is the count that refuses: 2 falls between two repeats, while 6
    // fires.
    fireWithZ(2);
    EXPECT_TRUE(field.events("fire").empty());
    fireWithZ(6);
    ASSERT_EQ(field.events("fire").size(), 1u);
    EXPECT_TRUE(field.scene->shots[0].active);
    // Fills the whole pool, including the slot already in use, so the next press finds no free
    // shot.
    for (Shot& shot : field.scene->shots) shot.launch(500, 100);
    fireWithZ(11);
    EXPECT_EQ(field.events("fire").size(), 1u);
}

// F3 toggles on hold counts 1, 11, 21; the 1 and 2 keys flip the page every 20 frames; a
// camera key moves its coordinate on odd counts.
TEST(DebugOverlay, KeysToggleTheModeFlipThePageAndSteerTheCamera) {
    PlayField field;
    field.scene->frameCounter = 1;
    // A reference, so that counts written here are the ones the next frame reads.
    KeyHoldFrames& keys = field.program->keys;
    std::vector<bool> modes;
    for (int n = 1; n <= 22; ++n) {
        keys.counts[platform::key::F3] = n;
        field.frame();
        modes.push_back(field.scene->stage.debugMode);
    }
    keys.counts[platform::key::F3] = 0;
    // modes[n - 1] holds the state after count n: on from 1 to 10, off from 11 to 20, on again
    // from 21. The mode is thus left on, as the camera steps below need.
    for (int n = 1; n <= 22; ++n) EXPECT_EQ(modes[n - 1], n < 11 || n >= 21) << n;
    ASSERT_TRUE(field.scene->stage.debugMode);

    // Copies rather than references, because the frames that follow move the originals.
    const platform::Vec3 eye = field.scene->stage.cameraPosition;
    const platform::Vec3 look = field.scene->stage.cameraTarget;
    for (int n = 1; n <= 5; ++n) {
        keys.counts[platform::key::Up] = n;
        keys.counts[platform::key::A] = n;
        field.frame();
    }
    // Counts 1, 3 and 5 of the five are odd, so there are three moves of 2 pixels' worth of
    // coordinate, 6 in all.
    EXPECT_EQ(field.scene->stage.cameraPosition.z, eye.z + 6);
    EXPECT_EQ(field.scene->stage.cameraTarget.x, look.x - 6);
    // The sway leaves the camera alone while the overlay steers it.
    EXPECT_EQ(field.scene->stage.cameraPosition.x, eye.x);
    keys.counts[platform::key::Up] = keys.counts[platform::key::A] = 0;

    // Both keys flip in the same frame, and the two flips cancel out, leaving page 0.
    keys.counts[platform::key::Num1] = 1;
    keys.counts[platform::key::Num2] = 1;
    field.frame();
    EXPECT_EQ(field.scene->stage.debugPage, 0);
    // Left at 1, this key would flip again in the next frame and undo the flip that Num1 makes at
    // 21.
    keys.counts[platform::key::Num2] = 0;
    keys.counts[platform::key::Num1] = 21;
    field.frame();
    EXPECT_EQ(field.scene->stage.debugPage, 1);
    // 30 lies between the flips at 21 and 41, so the page must hold still.
    keys.counts[platform::key::Num1] = 30;
    field.frame();
    EXPECT_EQ(field.scene->stage.debugPage, 1);
}

}  // namespace
