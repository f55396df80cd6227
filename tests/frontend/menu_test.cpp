/*
 * Takes a menu from building to scene change with key counts and frames supplied by hand.
 * navigateMenu turns hold counts into a new menuCursor, stepMenuSelector moves the square after
 * that cursor frame by frame, and carryOutMenu uses the same cursor as an index into the scene
 * choices. A confirm sets menuLock and clears transitionOpen; the scene changes only once a
 * transition reports closed, and that frame also releases the lock.
 */
#include "frontend/menu.h"
#include "platform/platform.h"
#include "program/program.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using platform::key::Down;
using platform::key::Up;

// Each call gives a new Program, so a lock, hold count or scene id set for one case cannot leak
// into the next.
std::unique_ptr<Program> freshProgram() { return std::make_unique<Program>(); }

// 70 is the x of the labels and 50 the x of the square; the y positions come from makeMenu itself.
Menu fourEntries() { return makeMenu({"TrialMode", "EndlessMode", "Ranking", "End"}, 70, 50); }

TEST(Menu, LaysEntriesOutInARowEvery40Pixels) {
    Menu menu = fourEntries();
    ASSERT_EQ(menu.itemCount, 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(menu.items[i].x, 70);
        EXPECT_EQ(menu.items[i].y, 250 + 40 * i);
    }
    EXPECT_STREQ(menu.items[3].label, "End");
    // The square sits 10 pixels below the y of its label: 260 for the row at 250, hence 260 + 40 *
    // n for row n.
    EXPECT_EQ(menu.selector.x, 50);
    EXPECT_EQ(menu.selector.y, 260);
    EXPECT_EQ(menu.menuCursor, 0);
}

TEST(Menu, KeepsOnlyTheEntriesItHasRoomFor) {
    // The surplus is dropped from the end, so the entries kept stay in their order.
    Menu menu = makeMenu({"a", "b", "c", "d", "e", nullptr}, 0, 0);
    EXPECT_EQ(menu.itemCount, kMenuItemRoom);
    EXPECT_STREQ(menu.items[3].label, "d");
}

TEST(Menu, NavigateMovesOnRepeatCountsAndWraps) {
    struct Case {
        int items, cursor, down, up;
        std::uint8_t lock;
        int expected;
    };
    // A count moves the cursor when dividing it by 10 leaves 1: 1, 11, 21 and 31 do, 2 and 10 do
    // not.
    const Case cases[] = {
        {4, 0, 1, 0, 0, 1},                        // first frame of a press
        {4, 1, 2, 0, 0, 1},                        // held, between repeats
        {4, 1, 10, 0, 0, 1}, {4, 1, 11, 0, 0, 2},  // repeat every 10 frames
        {4, 1, 21, 0, 0, 2}, {4, 3, 1, 0, 0, 0},   // Down on the last selects the first
        {4, 0, 0, 1, 0, 3},                        // Up on the first selects the last
        {4, 2, 0, 31, 0, 1}, {4, 2, 1, 1, 0, 2},   // together they cancel
        {4, 0, 1, 11, 0, 0}, {4, 1, 1, 0, 1, 1},   // a confirmed choice freezes the cursor
        {4, 1, 0, 1, 1, 1},  {1, 0, 1, 0, 0, 0},   // a one-entry menu stays put
        {3, 2, 1, 0, 0, 0},
    };
    for (const Case& c : cases) {
        auto program = freshProgram();
        Menu menu = makeMenu({"a", "b", "c", "d"}, 0, 0);
        // The wrap has to follow itemCount, not the four labels built above: with 3 entries, Down
        // on entry 2 gives 0.
        menu.itemCount = c.items;
        menu.menuCursor = static_cast<std::int8_t>(c.cursor);
        program->keys.counts[Down] = c.down;
        program->keys.counts[Up] = c.up;
        program->keys.menuLock = c.lock;
        navigateMenu(menu, *program);
        EXPECT_EQ(menu.menuCursor, c.expected) << c.items << " entries, cursor " << c.cursor << ", Down " << c.down
                                               << ", Up " << c.up << ", lock " << int(c.lock);
    }
}

TEST(Menu, NavigateOnAnEmptyMenuDoesNothing) {
    auto program = freshProgram();
    Menu menu = makeMenu({}, 0, 0);
    // A count that would move the cursor in a filled menu. With itemCount 0 there is no row to
    // wrap to, and a remainder by the count would divide by zero.
    program->keys.counts[Down] = 1;
    navigateMenu(menu, *program);
    EXPECT_EQ(menu.menuCursor, 0);
}

// The cursor changes on the listed frames; the square must never jump by more than 10 pixels,
// must stay on the 10-pixel lattice, and must rest exactly on the last row chosen.
TEST(Menu, SelectorComesToRestExactlyOnTheRow) {
    struct Change {
        int frame, cursor;
    };
    // Frames within a case must rise, since a change is applied only when the loop reaches exactly
    // its frame.
    const std::vector<std::vector<Change>> cases = {
        {{0, 3}},
        {{0, 1}, {2, 3}, {3, 0}, {4, 2}},
        {{0, 3}, {1, 0}, {2, 3}, {3, 0}, {4, 3}, {5, 0}, {6, 1}},
        {{5, 3}, {11, 2}, {12, 3}},
        {{0, 0}},
    };
    for (std::size_t k = 0; k < cases.size(); ++k) {
        Menu menu = fourEntries();
        std::size_t next = 0;
        // The longest way is 120 pixels, 12 frames at 10 pixels each, and the last change comes in
        // frame 12, so 60 frames leave ample time to come to rest.
        for (int frame = 0; frame < 60; ++frame) {
            if (next < cases[k].size() && cases[k][next].frame == frame)
                menu.menuCursor = static_cast<std::int8_t>(cases[k][next++].cursor);
            const float before = menu.selector.y;
            stepMenuSelector(menu);
            ASSERT_LE(std::abs(menu.selector.y - before), 10.0f) << "case " << k << " frame " << frame;
            ASSERT_EQ(static_cast<int>(menu.selector.y) % 10, 0) << "case " << k;
        }
        // Whole multiples of 10 are exact in a float, so plain equality works. The second case
        // ends on row 2: 260 + 80 = 340.
        EXPECT_EQ(menu.selector.y, 260.0f + 40 * menu.menuCursor) << "case " << k;
        EXPECT_EQ(menu.selector.speedY, 0.0f) << "case " << k;
        EXPECT_EQ(menu.selector.index, menu.menuCursor);
        EXPECT_EQ(menu.selector.x, 50.0f);
    }
}

TEST(Menu, SelectorTakesTenPixelsAFrame) {
    Menu menu = fourEntries();
    menu.menuCursor = 3;  // 120 pixels away
    // 260 + 11 * 10 = 370, one step short; the twelfth step lands on 380, the place for row 3.
    for (int i = 0; i < 11; ++i) stepMenuSelector(menu);
    EXPECT_EQ(menu.selector.y, 370.0f);
    stepMenuSelector(menu);
    EXPECT_EQ(menu.selector.y, 380.0f);
}

TEST(Menu, ConfirmLocksAndAsksTheWipeToClose) {
    auto program = freshProgram();
    // Without a confirm and without a lock, the call must leave the wipe open.
    confirmMenu(false, *program);
    EXPECT_EQ(program->keys.menuLock, 0);
    EXPECT_EQ(program->transitionOpen, 1);
    confirmMenu(true, *program);
    EXPECT_EQ(program->keys.menuLock, 1);
    EXPECT_EQ(program->transitionOpen, 0);
}

// A confirm made while the wipe is still closed from the last switch: the main loop's reopening
// writes 1, and the locked menu must ask again or it would never see the wipe close.
TEST(Menu, LockedMenuKeepsAskingAfterTheReopening) {
    auto program = freshProgram();
    confirmMenu(true, *program);
    program->transitionOpen = 1;
    // No new confirm is passed here, so the lock alone must make the call write 0 again.
    confirmMenu(false, *program);
    EXPECT_EQ(program->transitionOpen, 0);
    EXPECT_EQ(program->keys.menuLock, 1);
}

TEST(Menu, CarryOutWritesTheChoiceOnlyOnTheClosedFrame) {
    const std::int32_t choices[] = {10, 15, 30, 255};
    struct Case {
        int cursor;
        std::uint8_t closed;
        std::int32_t sceneId;
        std::uint8_t lock;
    };
    // While closed is 0, scene and lock stay as they were. Once it is 1, the cursor picks the
    // choice: 1 gives 15, 3 gives 255.
    const Case cases[] = {
        {0, 0, SceneId::Title, 1}, {2, 0, SceneId::Title, 1}, {0, 1, 10, 0}, {1, 1, 15, 0}, {3, 1, 255, 0},
    };
    for (const Case& c : cases) {
        auto program = freshProgram();
        program->sceneId = SceneId::Title;
        program->keys.menuLock = 1;
        Menu menu = fourEntries();
        menu.menuCursor = static_cast<std::int8_t>(c.cursor);
        SceneTransition transition;
        transition.closed = c.closed;
        carryOutMenu(menu, transition, choices, *program);
        EXPECT_EQ(program->sceneId, c.sceneId) << "cursor " << c.cursor;
        EXPECT_EQ(program->keys.menuLock, c.lock) << "cursor " << c.cursor;
    }
}

TEST(Menu, CarryOutWithoutAChoiceForTheCursorStillUnlocks) {
    const std::int32_t choices[] = {SceneId::Title};
    auto program = freshProgram();
    program->sceneId = SceneId::Ranking;
    program->keys.menuLock = 1;
    Menu menu = fourEntries();
    // Cursor 2 lies past the single choice, so nothing may be read from the array. The lock must
    // still go, because navigateMenu ignores the keys while it is set.
    menu.menuCursor = 2;
    SceneTransition transition;
    transition.closed = 1;
    carryOutMenu(menu, transition, choices, *program);
    EXPECT_EQ(program->sceneId, SceneId::Ranking);
    EXPECT_EQ(program->keys.menuLock, 0);
}

}  // namespace
