// The title screen as it is presented, probed by region. The run has no assets, so nothing but
// the menu, the rules and the grid lines can put colour on the screen.

#include "scene/sim_fixture.h"

#include "platform/headless/headless_backend.h"
#include "platform/platform.h"

#include <gtest/gtest.h>

#include "support/offscreen_drawing.h"

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <vector>

namespace {

struct Rgb {
    int r, g, b;
};

class TitlePicture : public testing::Test {
protected:
    // Down is tapped in frame 500, so the square rests on "EndlessMode" when frame 540 is shot.
    static void SetUpTestSuite() {
        namespace fs = std::filesystem;
        fs::path root = fs::temp_directory_path() / ("torumerika-test-title-picture-" + std::to_string(getpid()));
        fs::remove_all(root);
        fs::create_directories(root / "run");
        fs::create_directories(root / "Item");
        sim::SimOptions options;
        options.workdir = (root / "run").string();
        options.headless.frames = 541;
        options.headless.screenshots[540] = (root / "title.png").string();
        std::istringstream script("500 key DOWN down\n501 key DOWN up\n");
        std::string error;
        ASSERT_TRUE(platform::parseInputScript(script, options.headless.script, error)) << error;
        sim::runSim(options);
        pixels_ = new std::vector<std::uint8_t>(platform::lastPresentedPixels());
    }
    static void TearDownTestSuite() {
        delete pixels_;
        pixels_ = nullptr;
    }
    void SetUp() override {
        if (pixels_->empty()) SKIP_WITHOUT_OFFSCREEN_DRAWING();
    }

    static Rgb at(int x, int y) {
        const std::uint8_t* p = &(*pixels_)[(y * platform::kScreenWidth + x) * 4];
        return {p[0], p[1], p[2]};
    }
    // Pixels in [x1, x2) x [y1, y2) that pass `test`.
    template <class Test>
    static int count(int x1, int y1, int x2, int y2, Test test) {
        int n = 0;
        for (int y = y1; y < y2; ++y)
            for (int x = x1; x < x2; ++x) n += test(at(x, y)) ? 1 : 0;
        return n;
    }
    static bool red(Rgb c) { return c.r > 200 && c.g < 40 && c.b < 40; }
    static bool white(Rgb c) { return c.r > 200 && c.g > 200 && c.b > 200; }
    static bool gridLine(Rgb c) { return c.r > 30 && c.r < 70 && c.g > 30 && c.g < 70 && c.b < 15; }
    static bool black(Rgb c) { return c.r < 10 && c.g < 10 && c.b < 10; }

    static std::vector<std::uint8_t>* pixels_;
};

std::vector<std::uint8_t>* TitlePicture::pixels_ = nullptr;

TEST_F(TitlePicture, RedSquareRestsOnTheSelectedRow) {
    EXPECT_EQ(count(45, 295, 55, 305, red), 100);  // "EndlessMode", centre (50, 300)
    EXPECT_EQ(count(40, 250, 60, 290, red), 0);    // no longer on "TrialMode"
    EXPECT_EQ(count(40, 306, 60, 400, red), 0);
}

TEST_F(TitlePicture, FourLabelsAndSixRuleLinesInWhite) {
    for (int i = 0; i < 4; ++i) EXPECT_GT(count(70, 250 + 40 * i, 170, 270 + 40 * i, white), 20) << "label " << i;
    EXPECT_EQ(count(70, 410, 200, 470, white), 0);  // nothing below "End"
    for (int i = 0; i < 6; ++i) EXPECT_GT(count(225, 250 + 20 * i, 420, 268 + 20 * i, white), 20) << "rule line " << i;
    EXPECT_EQ(count(225, 375, 600, 470, white), 0);  // nothing below the sixth line
}

TEST_F(TitlePicture, DimGridOnBlack) {
    // A vertical line near x 150 and a horizontal one near y 120; the cell between them is black.
    EXPECT_GT(count(147, 100, 154, 110, gridLine), 0);
    EXPECT_GT(count(160, 117, 170, 124, gridLine), 0);
    EXPECT_EQ(count(156, 96, 174, 114, black), 18 * 18);
    // The lines reach the window's right and bottom edges.
    EXPECT_GT(count(600, 470, 640, 480, gridLine), 0);
}

}  // namespace
