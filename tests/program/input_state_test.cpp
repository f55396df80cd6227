/*
 * Checks the per-frame counters for held keys and mouse buttons: each update adds one while an
 * input is down and returns it to zero in the frame it is up.
 */
#include "program/input_state.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(KeyHoldFrames, CountsHeldFramesAndResetsOnRelease) {
    KeyHoldFrames keys;
    keys.menuLock = 1;
    std::uint8_t snapshot[256] = {};
    const std::vector<int> down = {1, 1, 1, 0, 1, 0, 0};
    const std::vector<int> expected = {1, 2, 3, 0, 1, 0, 0};
    for (std::size_t i = 0; i < down.size(); ++i) {
        snapshot[0x2C] = down[i] ? 0x80 : 0;
        // Held in every frame, so its count of i + 1 shows that releasing the other key does not
        // disturb it.
        snapshot[0xD0] = 0x80;
        keys.update(snapshot);
        EXPECT_EQ(keys[0x2C], expected[i]) << "frame " << i;
        EXPECT_EQ(keys[0xD0], static_cast<int>(i) + 1);
    }
    EXPECT_EQ(keys.menuLock, 1);  // the update leaves the lock alone
}

TEST(MouseHoldFrames, EveryButtonBitHasItsCounter) {
    MouseHoldFrames mouse;
    mouse.update(0b101);
    mouse.update(0b100);
    mouse.update(0b10000000);
    EXPECT_EQ(mouse[0], 0);
    EXPECT_EQ(mouse[2], 0);
    EXPECT_EQ(mouse[7], 1);
    mouse.update(0b10000001);
    EXPECT_EQ(mouse[0], 1);
    EXPECT_EQ(mouse[7], 2);
}

}  // namespace
