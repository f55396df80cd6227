// The pad as the game sees it: which keys and buttons it stands for, and how the stick moves
// the cursor.

#include "platform/host/backend.h"
#include "platform/input/pad_mapping.h"
#include "platform/platform.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

using platform::InputSnapshot;
using platform::PadState;

std::set<int> keysDown(const InputSnapshot& in) {
    std::set<int> out;
    for (int code = 0; code < 256; ++code)
        if (in.keys[code]) out.insert(code);
    return out;
}

TEST(PadMapping, ButtonsStandForTheKeysAndTheButtonTheGameReads) {
    namespace key = platform::key;
    struct Case {
        std::vector<const char*> buttons;
        std::set<int> keys;
        int mouseButtons;
    };
    const Case cases[] = {
        {{"a"}, {key::Z}, 1},
        {{"righttrigger"}, {key::Z}, 1},
        {{"start"}, {key::Escape}, 0},
        {{"back"}, {key::Escape}, 0},
        {{"dpup"}, {key::Up}, 0},
        {{"dpdown"}, {key::Down}, 0},
        {{"leftshoulder"}, {}, 0},
        {{"leftshoulder", "rightshoulder"}, {key::LShift, key::LControl}, 0},
        {{"b"}, {}, 0},
        {{"lefttrigger"}, {}, 0},
    };
    for (const Case& c : cases) {
        PadState pad;
        for (const char* name : c.buttons) {
            ASSERT_GE(platform::padButtonFromName(name), 0) << name;
            pad.press(platform::padButtonFromName(name), true);
        }
        InputSnapshot in;
        int x = 320, y = 240;
        pad.feed(in, x, y);
        EXPECT_EQ(keysDown(in), c.keys) << c.buttons[0];
        EXPECT_EQ(in.buttons, c.mouseButtons) << c.buttons[0];
    }
}

TEST(PadMapping, APressBetweenTwoFramesCountsForOneFrameAndAPulledPadLetsGo) {
    PadState pad;
    int x = 0, y = 0;
    pad.press(platform::PadA, true);
    pad.press(platform::PadA, false);
    InputSnapshot first, second;
    pad.feed(first, x, y);
    pad.feed(second, x, y);
    EXPECT_EQ(first.buttons, 1);
    EXPECT_EQ(second.buttons, 0);

    pad.press(platform::PadRightTrigger, true);
    pad.setStick(32767, 0);
    InputSnapshot held;
    pad.feed(held, x, y);
    ASSERT_EQ(held.buttons, 1);
    pad.releaseAll();
    InputSnapshot after;
    const int before = x;
    pad.feed(after, x, y);
    EXPECT_EQ(after.buttons, 0);
    EXPECT_TRUE(keysDown(after).empty());
    EXPECT_EQ(x, before);
}

// A trigger fires past half its travel and lets go only below a quarter, whichever back end
// reads it: a finger resting near one point does not fire a stream of shots.
TEST(PadMapping, ATriggerPressesPastHalfWayAndLetsGoBelowAQuarter) {
    const struct {
        int travel;
        bool fires;
    } steps[] = {
        {16000, false}, {16384, true},  {9000, true},  {8192, true},
        {8191, false},  {12000, false}, {32767, true}, {0, false},
    };
    PadState pad;
    int x = 0, y = 0;
    for (const auto& step : steps) {
        pad.pull(platform::PadRightTrigger, step.travel);
        InputSnapshot in;
        pad.feed(in, x, y);
        EXPECT_EQ(in.buttons, step.fires ? 1 : 0) << step.travel;
    }
}

// Frames the stick held at `tilt` takes to carry the cursor across the picture from its left
// edge; -1 when it never gets there in ten seconds.
int framesToCross(int tilt) {
    PadState pad;
    pad.setStick(tilt, 0);
    int x = 0, y = 100;
    for (int frame = 1; frame <= 600; ++frame) {
        InputSnapshot in;
        pad.feed(in, x, y);
        EXPECT_EQ(y, 100);
        if (x >= platform::kScreenWidth - 1) return frame;
    }
    return -1;
}

TEST(PadMapping, TheStickRestsInItsDeadZoneAndFullTiltCrossesThePictureInAboutASecondsFraction) {
    EXPECT_EQ(framesToCross(platform::kStickDeadZone), -1);
    EXPECT_EQ(framesToCross(-32768 + 100), -1);  // pushed left from the left edge: stays
    const int full = framesToCross(32767);
    EXPECT_GE(full, 34);  // 0.6 s at 60 frames a second is 36 frames
    EXPECT_LE(full, 38);
    // The response curve: half tilt beyond the dead zone is much slower than half speed.
    const int half = framesToCross(platform::kStickDeadZone + (32767 - platform::kStickDeadZone) / 2);
    EXPECT_GT(half, 3 * full);
    // The D-pad moves at full tilt.
    PadState pad;
    pad.press(platform::PadDpLeft, true);
    int x = 600, y = 10;
    for (int i = 0; i < 40; ++i) {
        InputSnapshot in;
        pad.feed(in, x, y);
    }
    EXPECT_EQ(x, 0);
}

TEST(PadMapping, TheCursorItMovesStaysInsideThePicture) {
    PadState pad;
    pad.setStick(32767, 32767);
    int x = -50, y = 900;  // the mouse left it outside
    InputSnapshot in;
    pad.feed(in, x, y);
    EXPECT_GE(x, 0);
    EXPECT_LE(x, platform::kScreenWidth - 1);
    EXPECT_EQ(y, platform::kScreenHeight - 1);
}

}  // namespace
