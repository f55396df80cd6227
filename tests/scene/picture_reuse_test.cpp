// Scenes load their pictures each time they are built: a hundred pauses must not leave a
// hundred copies of every picture behind.

#include "platform/render/picture_store.h"
#include "scene/sim_fixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using simtest::tap;

// An EndlessMode game (built in 555) paused with Esc and resumed with Z, `cycles` times: each
// Esc reaches the pause 45 frames later and each Z the game again 45 frames after that.
std::string pauseCycles(int cycles) {
    std::string script = tap(simtest::timeline::kEndlessDown, "DOWN") + tap(simtest::timeline::kEndlessConfirm, "Z");
    for (int k = 0; k < cycles; ++k) script += tap(605 + 200 * k, "ESCAPE") + tap(705 + 200 * k, "Z");
    return script;
}

TEST(PictureReuse, PauseAndResumeCyclesKeepThePictureCount) {
    const std::string workdir = simtest::makeWorkdir("picture-reuse");
    simtest::Run once = simtest::run(605 + 200, pauseCycles(1), 20061, workdir);
    ASSERT_EQ(once.frameOf("scene", "\"id\":18"), 650);
    const int afterOne = platform::renderer::pictureCount();

    simtest::Run many = simtest::run(605 + 200 * 100, pauseCycles(100), 20061, workdir);
    EXPECT_EQ(many.events("scene").size(), once.events("scene").size() + 2 * 99);
    EXPECT_EQ(platform::renderer::pictureCount(), afterOne);
}

}  // namespace
