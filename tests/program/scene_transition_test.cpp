/*
 * Steps the scene wipe frame by frame and checks when it closes, reports closed, reopens and comes
 * to rest. The scene's request and the wipe's answer share one flag, transitionOpen: a test writes
 * 0 to close, and the step itself writes 1 once its count reaches 10. Frame numbers are taken
 * before a step, so an event belongs to the frame whose step caused it.
 */
#include "program/scene_transition.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

// The wipe driven the way the main loop drives it, one call per frame.
struct Wipe {
    SceneTransition transition;
    std::uint8_t transitionOpen = 1;
    int frame = 0;

    void step() {
        runTransitionStep(transition, transitionOpen);
        ++frame;
    }
    // The casts drop the fraction, so x may rest anywhere from 30 up to but not including 31. Both
    // speeds must be zero as well, so that passing through the position does not count as rest.
    void openFully() {
        while (!(static_cast<int>(transition.x) == 30 && static_cast<int>(transition.y) == 220 &&
                 transition.speedX == 0 && transition.speedY == 0))
            step();
    }
};

TEST(SceneTransition, TimingFromAFullyOpenWipe) {
    Wipe wipe;
    wipe.openFully();
    const int r = wipe.frame;  // the request is made in frame R, before R's update
    wipe.transitionOpen = 0;
    int closedAt = -1, counterFiveAt = -1, counterTenAt = -1, reopenedAt = -1, restingAt = -1;
    int firstCountAt = -1;
    int closedFrames = 0;
    for (int guard = 0; guard < 200 && reopenedAt < 0; ++guard) {
        const int frame = wipe.frame;
        // Read before the step, so the step that turns the flag from 0 to 1 can be told from the
        // first one that starts with it at 1.
        const std::uint8_t openBefore = wipe.transitionOpen;
        wipe.step();
        const SceneTransition& t = wipe.transition;
        if (restingAt < 0 && static_cast<int>(t.x) == 320 && static_cast<int>(t.y) == 240) restingAt = frame;
        if (firstCountAt < 0 && t.counter == 1) firstCountAt = frame;
        if (t.closed == 1) {
            closedAt = frame;
            ++closedFrames;
        }
        if (t.counter == 5) counterFiveAt = frame;
        if (openBefore == 0 && wipe.transitionOpen == 1) counterTenAt = frame;
        if (openBefore == 1 && frame > r) reopenedAt = frame;
    }
    EXPECT_EQ(restingAt, r + 39);
    EXPECT_EQ(firstCountAt, r + 40);
    EXPECT_EQ(counterFiveAt, r + 44);
    EXPECT_EQ(closedAt, r + 44);  // the scene reads it in R + 45 and names its successor
    EXPECT_EQ(closedFrames, 1);
    EXPECT_EQ(counterTenAt, r + 49);
    EXPECT_EQ(reopenedAt, r + 50);

    // Open again after 39 updates.
    const int openingStart = wipe.frame - 1;
    wipe.openFully();
    // The loop above already ran the first opening step, in frame r + 50, and openingStart is that
    // frame, so the step is counted here.
    EXPECT_EQ(wipe.frame - openingStart, 39 + 1);
}

TEST(SceneTransition, RestingAlphaIs140BeforeTheFirstCloseAnd162After) {
    Wipe wipe;
    wipe.openFully();
    for (int i = 0; i < 30; ++i) wipe.step();
    EXPECT_EQ(wipe.transition.alpha, 140);
    wipe.transitionOpen = 0;
    // Closing and counting take 50 of these steps, frames r to r + 49, and the other 10 begin the
    // reopening that openFully then finishes.
    for (int i = 0; i < 60; ++i) wipe.step();
    wipe.openFully();
    for (int i = 0; i < 30; ++i) wipe.step();
    EXPECT_EQ(wipe.transition.alpha, 162);
}

TEST(SceneTransition, AlphaReaches255WithinFourUpdatesFrom162) {
    SceneTransition t;
    t.x = 30.8f;
    t.y = 220;
    t.alpha = 162;
    t.open = 0;
    for (int i = 0; i < 4; ++i) t.update();
    EXPECT_EQ(t.alpha, 255);
}

TEST(SceneTransition, AClosingRequestDuringTheOpeningReversesAtOnce) {
    Wipe wipe;
    for (int i = 0; i < 5; ++i) wipe.step();  // opening from the start position
    const float x = wipe.transition.x;
    ASSERT_LT(x, 320.0f);
    ASSERT_GT(x, 30.0f);
    wipe.transitionOpen = 0;
    wipe.step();
    EXPECT_GT(wipe.transition.x, x);
    EXPECT_GT(wipe.transition.speedX, 0.0f);
}

TEST(SceneTransition, ARequestBeforeTheReopeningIsOverwritten) {
    Wipe wipe;
    wipe.openFully();
    wipe.transitionOpen = 0;
    while (wipe.transition.closed == 0) wipe.step();
    // The new scene asks to close again while the wipe still counts to 10.
    for (int i = 0; i < 5; ++i) {
        wipe.transitionOpen = 0;
        wipe.step();
    }
    // The wipe reports closed at count 5, so the fifth step of the loop reaches 10 and sets the
    // flag to 1 over the 0 written just before it.
    EXPECT_EQ(wipe.transitionOpen, 1);
    wipe.step();
    EXPECT_LT(wipe.transition.x, 320.0f);
}

}  // namespace
