// What the renderer does around the frames: state kept over dropped frames, calls made with no
// drawing at all, and the window's letterbox.

#include "render_fixture.h"

#include "platform/render/letterbox.h"

using platform::colour;

// A plain TEST and not the fixture, whose SetUp would already have called init. The same calls run
// before init, during frames that are not rendered and after shutdown, and getting through them is
// most of the check. Some arguments are odd on purpose, such as a blend strength of 999 and a line
// thickness of 0.
TEST(RenderWithoutDrawing, EveryCallIsSafeBeforeInitAndWithNothingToDrawInto) {
    auto drawEverything = [] {
        platform::setBrightness(10, 20, 30);
        platform::setBlend(platform::Blend::Add, 999);
        platform::drawBox(0, 0, 10, 10, colour(255, 0, 0), true);
        platform::drawLine(0, 0, 10, 10, colour(255, 0, 0), 0);
        platform::drawPicture(0, 0, 1, true);
        platform::drawFormat(0, 0, colour(255, 255, 255), platform::defaultFont(), "%d", 7);
        platform::drawBox3D({0, 0, 0}, {1, 1, 1}, colour(1, 2, 3), colour(4, 5, 6), true);
        platform::drawLine3D({0, 0, 0}, {1, 1, 1}, colour(1, 2, 3));
        platform::drawBillboard({0, 0, 0}, 0.5f, 0.5f, 10, 0, 1, true);
        // The state outlives init and shutdown, so it is put back for whatever runs next in this
        // process.
        platform::setBrightness(255, 255, 255);
        platform::setBlend(platform::Blend::None, 255);
    };
    drawEverything();  // before any init
    // Text can be measured before init: five characters have to come out wider than 40 pixels.
    EXPECT_GT(platform::textWidth("トルメリカ", platform::defaultFont()), 40);

    platform::HeadlessOptions options;  // no screenshots, no render: nothing is ever drawn
    options.frames = 3;
    platform::useHeadless(options);
    ASSERT_EQ(platform::init(640, 480, "t"), 0);
    // The frame limit ends this loop, through the first of the three calls that returns something
    // other than 0.
    while (platform::present() == 0 && platform::processMessages() == 0 && platform::clearScreen() == 0)
        drawEverything();
    platform::shutdown();
    EXPECT_TRUE(platform::lastPresentedPixels().empty());
    drawEverything();  // after shutdown
}

// Brightness is set in frame 0, which is not photographed, and has to apply to the box drawn in
// frame 2. A renderer that skipped state changes along with the drawing would show the box at its
// full 200.
TEST(RenderOnlyPhotographedFrames, StateSetInDroppedFramesStillHolds) {
    platform::HeadlessOptions options;
    options.screenshots[2] = testing::TempDir() + "render_state_frame2.png";
    platform::useHeadless(options);
    ASSERT_EQ(platform::init(640, 480, "t"), 0);
    platform::setBlend(platform::Blend::None, 255);
    for (int frame = 0; frame < 3; ++frame) {
        // Each pass starts by presenting what the pass before it drew, so the box of frame 2 is
        // shown by the present() after the loop.
        ASSERT_EQ(platform::present(), 0);
        ASSERT_EQ(platform::processMessages(), 0);
        platform::clearScreen();
        if (frame == 0) platform::setBrightness(128, 0, 128);
        if (frame == 2) platform::drawBox(0, 0, 10, 10, colour(200, 200, 200), true);
    }
    platform::present();
    const std::vector<std::uint8_t>& pixels = platform::lastPresentedPixels();
    ASSERT_EQ(pixels.size(), 640u * 480u * 4u);
    // Pixel (5, 5) lies inside the box. Red and blue are 200 * 128 / 255 = 100.4, and green is
    // multiplied by 0.
    EXPECT_NEAR(pixels[(5 * 640 + 5) * 4 + 0], 100, 2);
    EXPECT_EQ(pixels[(5 * 640 + 5) * 4 + 1], 0);
    EXPECT_NEAR(pixels[(5 * 640 + 5) * 4 + 2], 100, 2);
    platform::setBrightness(255, 255, 255);
    platform::shutdown();
    std::remove(options.screenshots[2].c_str());
}

TEST(Letterbox, GamePictureFillsTheWindowAsFarAsItFitsAndTheMouseMapsBack) {
    using platform::renderer::Scaling;
    // Fit takes the smaller of w / 640 and h / 480: for 1920x1080 that is 2.25, the picture is
    // 1440 wide and each side bar is (1920 - 1440) / 2 = 240. Integer rounds the scale down to 2,
    // which leaves bars of 320 and 60. Odd remainders drop the half pixel, so 1279 - 640 = 639
    // gives a left bar of 319.
    struct Case {
        Scaling mode;
        int w, h;
        double left, top, scale;
    } cases[] = {
        {Scaling::Fit, 640, 480, 0, 0, 1},
        {Scaling::Fit, 1280, 960, 0, 0, 2},
        {Scaling::Fit, 1280, 480, 320, 0, 1},
        {Scaling::Fit, 640, 960, 0, 240, 1},
        {Scaling::Fit, 800, 800, 0, 100, 1.25},
        {Scaling::Fit, 1920, 1080, 240, 0, 2.25},
        {Scaling::Integer, 1920, 1080, 320, 60, 2},
        {Scaling::Integer, 1279, 959, 319, 239, 1},
        {Scaling::Integer, 1001, 700, 180, 110, 1},
        {Scaling::Integer, 2560, 1440, 320, 0, 3},
        // Smaller than the picture: no whole multiple fits, so it is shrunk to fit.
        {Scaling::Integer, 320, 480, 0, 120, 0.5},
    };
    for (const Case& c : cases) {
        const auto box = platform::renderer::letterbox(c.w, c.h, c.mode);
        const std::string name =
            std::to_string(c.w) + "x" + std::to_string(c.h) + (c.mode == Scaling::Integer ? " integer" : " fit");
        EXPECT_DOUBLE_EQ(box.left, c.left) << name;
        EXPECT_DOUBLE_EQ(box.top, c.top) << name;
        EXPECT_DOUBLE_EQ(box.scale, c.scale) << name;
        // The window pixel over a game pixel's centre maps back to that game pixel, at the
        // picture's corners and inside it; the bars map outside the picture.
        if (box.scale < 1) continue;
        // Below scale 1 several game pixels share one window pixel, so no exact way back exists
        // and those cases were skipped. Otherwise, at 1920x1080 with Fit, game column 317 has its
        // centre at 240 + 317.5 * 2.25 = 954.4, and window pixel 954 gives (954 - 240) / 2.25 =
        // 317.3, column 317 again.
        for (const int gx : {0, 1, 317, 638, 639})
            for (const int gy : {0, 1, 240, 479}) {
                int x = -1, y = -1;
                platform::renderer::windowToGame(box, static_cast<int>(box.left + (gx + 0.5) * box.scale),
                                                 static_cast<int>(box.top + (gy + 0.5) * box.scale), x, y);
                EXPECT_EQ(x, gx) << name << " at " << gx << "," << gy;
                EXPECT_EQ(y, gy) << name << " at " << gx << "," << gy;
            }
        int x = 0, y = 0;
        platform::renderer::windowToGame(box, 0, 0, x, y);
        // The window's first pixel lies in a bar exactly when there is a bar at the left or the
        // top, and it must then map to a negative coordinate.
        EXPECT_EQ(x < 0 || y < 0, box.left >= 1 || box.top >= 1) << name;
    }
    // A window without any size would work out to scale 0, from which no position can be mapped
    // back; 1 is expected instead.
    platform::renderer::Letterbox none = platform::renderer::letterbox(0, 0);
    EXPECT_EQ(none.scale, 1);
}
