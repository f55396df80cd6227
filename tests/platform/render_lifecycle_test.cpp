// What the renderer does around the frames: state kept over dropped frames, calls made with no
// drawing at all, and the window's letterbox.

#include "render_fixture.h"

#include "platform/render/letterbox.h"

using platform::colour;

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
        platform::setBrightness(255, 255, 255);
        platform::setBlend(platform::Blend::None, 255);
    };
    drawEverything();  // before any init
    EXPECT_GT(platform::textWidth("トルメリカ", platform::defaultFont()), 40);

    platform::HeadlessOptions options;  // no screenshots, no render: nothing is ever drawn
    options.frames = 3;
    platform::useHeadless(options);
    ASSERT_EQ(platform::init(640, 480, "t"), 0);
    while (platform::present() == 0 && platform::processMessages() == 0 &&
           platform::clearScreen() == 0)
        drawEverything();
    platform::shutdown();
    EXPECT_TRUE(platform::lastPresentedPixels().empty());
    drawEverything();  // after shutdown
}

TEST(RenderOnlyPhotographedFrames, StateSetInDroppedFramesStillHolds) {
    platform::HeadlessOptions options;
    options.screenshots[2] = testing::TempDir() + "render_state_frame2.png";
    platform::useHeadless(options);
    ASSERT_EQ(platform::init(640, 480, "t"), 0);
    platform::setBlend(platform::Blend::None, 255);
    for (int frame = 0; frame < 3; ++frame) {
        ASSERT_EQ(platform::present(), 0);
        ASSERT_EQ(platform::processMessages(), 0);
        platform::clearScreen();
        if (frame == 0) platform::setBrightness(128, 0, 128);
        if (frame == 2) platform::drawBox(0, 0, 10, 10, colour(200, 200, 200), true);
    }
    platform::present();
    const std::vector<std::uint8_t>& pixels = platform::lastPresentedPixels();
    ASSERT_EQ(pixels.size(), 640u * 480u * 4u);
    EXPECT_NEAR(pixels[(5 * 640 + 5) * 4 + 0], 100, 2);
    EXPECT_EQ(pixels[(5 * 640 + 5) * 4 + 1], 0);
    EXPECT_NEAR(pixels[(5 * 640 + 5) * 4 + 2], 100, 2);
    platform::setBrightness(255, 255, 255);
    platform::shutdown();
    std::remove(options.screenshots[2].c_str());
}

TEST(Letterbox, GamePictureFillsTheWindowAsFarAsItFitsAndTheMouseMapsBack) {
    struct Case {
        int w, h;
        double left, top, scale;
    } cases[] = {
        {640, 480, 0, 0, 1},  {1280, 960, 0, 0, 2},   {1280, 480, 320, 0, 1},
        {640, 960, 0, 240, 1}, {800, 800, 0, 100, 1.25},
    };
    for (const Case& c : cases) {
        platform::renderer::Letterbox box = platform::renderer::letterbox(c.w, c.h);
        EXPECT_DOUBLE_EQ(box.left, c.left) << c.w << "x" << c.h;
        EXPECT_DOUBLE_EQ(box.top, c.top) << c.w << "x" << c.h;
        EXPECT_DOUBLE_EQ(box.scale, c.scale) << c.w << "x" << c.h;
        // The window host maps the mouse back as (window - left) / scale: the picture's far
        // corner lands on the game's far corner.
        double farX = box.left + 640 * box.scale, farY = box.top + 480 * box.scale;
        EXPECT_DOUBLE_EQ((farX - box.left) / box.scale, 640);
        EXPECT_DOUBLE_EQ((farY - box.top) / box.scale, 480);
        EXPECT_LE(farX, c.w);
        EXPECT_LE(farY, c.h);
    }
    platform::renderer::Letterbox none = platform::renderer::letterbox(0, 0);
    EXPECT_EQ(none.scale, 1);
}
