// 2D drawing: boxes, lines, pictures, blending, brightness and text, probed pixel by pixel.

#include "render_fixture.h"

#include "platform/desktop/font_store.h"

#include <SDL_ttf.h>

#include <cmath>

using platform::Blend;
using platform::colour;

// Boxes are half open, so the one from 10 to 20 fills columns and rows 10 to 19 and two boxes that
// share an edge coordinate do not overlap. The probes sit on both sides of each limit.
TEST_F(RenderTest, BoxesLeaveOutTheirFarCorner) {
    frame([] {
        platform::drawBox(10, 10, 20, 20, colour(255, 0, 0), true);
        platform::drawBox(40, 10, 50, 20, colour(0, 255, 0), false);
    });
    EXPECT_RGB(at(10, 10), {255, 0, 0});
    EXPECT_RGB(at(19, 19), {255, 0, 0});
    EXPECT_RGB(at(20, 20), {0, 0, 0});
    EXPECT_RGB(at(20, 15), {0, 0, 0});
    EXPECT_RGB(at(9, 9), {0, 0, 0});
    // The outline runs along the inside of the same edges and leaves the middle alone.
    EXPECT_RGB(at(40, 10), {0, 255, 0});
    EXPECT_RGB(at(49, 19), {0, 255, 0});
    EXPECT_RGB(at(49, 15), {0, 255, 0});
    EXPECT_RGB(at(45, 15), {0, 0, 0});
    EXPECT_RGB(at(50, 15), {0, 0, 0});
    // An outline one pixel thick round a 10 by 10 box has 4 * 10 - 4 = 36 pixels, since the four
    // corners belong to two sides each. The counted area reaches five pixels beyond the box, so a
    // stray pixel outside it would fail the test too.
    EXPECT_EQ(count(35, 5, 55, 25, [](Rgb c) { return c.g == 255; }), 36);
}

TEST_F(RenderTest, LinesHaveTheirThicknessAndLeaveOutTheEndPoint) {
    frame([] {
        platform::drawLine(10, 30, 60, 30, colour(255, 255, 255), 1);
        platform::drawLine(100, 10, 100, 60, colour(255, 255, 0), 2);
    });
    // Columns 10 to 59 make 50 pixels. The area also takes in the rows above and below, so a line
    // that spilled into a second row would count too many.
    EXPECT_EQ(count(0, 25, 80, 35, [](Rgb c) { return c.r == 255; }), 50);
    EXPECT_RGB(at(10, 30), {255, 255, 255});
    EXPECT_RGB(at(59, 30), {255, 255, 255});
    EXPECT_RGB(at(60, 30), {0, 0, 0});
    // Two columns wide, 50 rows long.
    EXPECT_EQ(count(90, 0, 110, 70, [](Rgb c) { return c.r == 255 && c.g == 255; }), 100);
}

// Brightness scales each channel by value / 255, so 200 at 128 gives 200 * 128 / 255 = 100.4. A
// new setting replaces the last one: were they multiplied together, the third box would show red
// 128 and not 255. The first box keeps its full colour because it was drawn before the change.
TEST_F(RenderTest, BrightnessMultipliesWhatIsDrawnAfterIt) {
    frame([] {
        platform::drawBox(0, 0, 10, 10, colour(200, 100, 50), true);
        platform::setBrightness(128, 128, 128);
        platform::drawBox(20, 0, 30, 10, colour(200, 100, 50), true);
        platform::setBrightness(255, 0, 255);
        platform::drawBox(40, 0, 50, 10, colour(255, 255, 255), true);
    });
    EXPECT_RGB(at(5, 5), {200, 100, 50});
    EXPECT_RGB(at(25, 5), {100, 50, 25});
    EXPECT_RGB(at(45, 5), {255, 0, 255});
}

TEST_F(RenderTest, AlphaAndAdditiveBlending) {
    // The background has to be set before frame(), which clears the screen before it runs the
    // drawing.
    platform::setBackgroundColour(100, 0, 0);
    frame([] {
        // Alpha mixes by 128 / 255, about one half: red 100 * 0.498 = 50 is left of the background
        // and blue 200 * 0.502 = 100 comes from the box.
        platform::setBlend(Blend::Alpha, 128);
        platform::drawBox(0, 0, 10, 10, colour(0, 0, 200), true);
        platform::setBlend(Blend::Add, 255);
        platform::drawBox(20, 0, 30, 10, colour(100, 50, 0), true);
        // Add keeps the whole background and scales the source: 100 + 200 * 128 / 255 = 200.
        platform::setBlend(Blend::Add, 128);
        platform::drawBox(40, 0, 50, 10, colour(200, 0, 0), true);
        // With Blend::None the strength of 0 has no effect, and the box comes out opaque.
        platform::setBlend(Blend::None, 0);
        platform::drawBox(60, 0, 70, 10, colour(0, 0, 200), true);
    });
    EXPECT_RGB(at(5, 5), {50, 0, 100});
    EXPECT_RGB(at(25, 5), {200, 50, 0});
    EXPECT_RGB(at(45, 5), {200, 0, 0});
    EXPECT_RGB(at(65, 5), {0, 0, 200});
}

TEST_F(RenderTest, PictureTransparencyIsKeptOrIgnored) {
    // Left half opaque green, right half fully transparent red.
    int picture = makePicture(8, 8, [](int x, int) { return x < 4 ? colour(0, 255, 0, 255) : colour(255, 0, 0, 0); });
    ASSERT_GT(picture, 0);
    platform::setBackgroundColour(0, 0, 100);
    frame([&] {
        platform::drawPicture(10, 10, picture, true);
        // Without the transparency flag the alpha of 0 is ignored, so the right half shows the red
        // stored in its texels.
        platform::drawPicture(30, 10, picture, false);
    });
    EXPECT_RGB(at(11, 12), {0, 255, 0});
    EXPECT_RGB(at(16, 12), {0, 0, 100});
    EXPECT_RGB(at(36, 12), {255, 0, 0});
    // The picture covers exactly its own size.
    EXPECT_RGB(at(38, 12), {0, 0, 100});
    EXPECT_RGB(at(30, 18), {0, 0, 100});
}

// Angles are in radians and turn clockwise on the screen, where y grows downwards. The point (4,
// 4) in the picture's own texels lands on the given position and is the centre for both turning
// and scaling. At scale 2 the 8 texels cover 16 pixels, 92 to 107 round a centre at 100. The
// probes keep away from the border between green and red, where filtering mixes the two.
TEST_F(RenderTest, RotatedPictureTurnsClockwiseAboutItsPoint) {
    // Red with a green top-left quarter.
    int picture =
        makePicture(8, 8, [](int x, int y) { return x < 4 && y < 4 ? colour(0, 255, 0) : colour(255, 0, 0); });
    ASSERT_GT(picture, 0);
    frame([&] {
        platform::drawPictureRotated(100, 100, 4, 4, 2.0, 0.0, picture, false);
        platform::drawPictureRotated(300, 100, 4, 4, 2.0, M_PI / 2, picture, false);
        platform::drawPictureRotated(500, 100, 4, 4, 1.0, M_PI, picture, true);
    });
    // Unturned: the picture's centre sits on (100, 100), twice as large.
    EXPECT_RGB(at(93, 93), {0, 255, 0});
    EXPECT_RGB(at(106, 93), {255, 0, 0});
    EXPECT_RGB(at(91, 100), {0, 0, 0});
    EXPECT_RGB(at(107, 107), {255, 0, 0});
    EXPECT_RGB(at(108, 108), {0, 0, 0});
    // A quarter turn clockwise carries the top-left quarter to the top right.
    EXPECT_RGB(at(306, 93), {0, 255, 0});
    EXPECT_RGB(at(293, 93), {255, 0, 0});
    EXPECT_RGB(at(293, 106), {255, 0, 0});
    // A half turn carries it to the bottom right.
    EXPECT_RGB(at(502, 102), {0, 255, 0});
    EXPECT_RGB(at(497, 97), {255, 0, 0});
}

TEST_F(RenderTest, AdditivePictureWithItsAlpha) {
    int picture = makePicture(4, 4, [](int x, int) { return x < 2 ? colour(0, 100, 0, 255) : colour(0, 100, 0, 0); });
    platform::setBackgroundColour(50, 50, 50);
    frame([&] {
        platform::setBlend(Blend::Add, 255);
        platform::drawPictureRotated(10, 10, 0, 0, 1.0, 0.0, picture, true);
        platform::setBlend(Blend::None, 255);
    });
    // The opaque half adds its green, 50 + 100 = 150. The half with alpha 0 adds nothing although
    // its green is 100 as well, so the alpha scales what is added.
    EXPECT_RGB(at(10, 11), {50, 150, 50});
    EXPECT_RGB(at(13, 11), {50, 50, 50});
}

TEST_F(RenderTest, JapaneseTextShowsWithAMissingFamily) {
    // The game's own face is not installed on build machines; the fallback must have the glyphs.
    int font = platform::createFont("しねきゃぷしょん", 18, 3, platform::FontAntialiasEdge);
    ASSERT_GT(font, 0);
    const platform::renderer::Font* f = platform::renderer::fontOf(font);
    ASSERT_NE(f, nullptr);
    for (char32_t glyph : {U'ト', U'ル', U'撃', U'ゲ'})
        EXPECT_TRUE(TTF_GlyphIsProvided32(f->face, glyph)) << static_cast<unsigned>(glyph);

    const std::string rule = "ターゲットを撃ち落とせ";
    int width = platform::textWidth(rule, font);
    // The text has 11 characters, so these limits allow a mean advance of 12 to 24 pixels for a
    // font of size 18.
    EXPECT_GT(width, 11 * 12);
    EXPECT_LT(width, 11 * 24);
    frame([&] {
        platform::drawText(20, 100, rule, colour(255, 255, 255), font, colour(255, 0, 0));
        platform::drawFormat(10, 10, colour(255, 255, 255), platform::defaultFont(), "%.1f", 60.1);
    });
    // Letter and edge both have full red, so green tells them apart: high in the white fill, low
    // in the red edge. The edge is looked for two pixels further out on each side, because it
    // surrounds the glyphs.
    int white = count(20, 100, 20 + width, 124, [](Rgb c) { return c.r > 200 && c.g > 200; });
    int edge = count(18, 98, 22 + width, 126, [](Rgb c) { return c.r > 200 && c.g < 60; });
    EXPECT_GT(white, 150);
    EXPECT_GT(edge, 150);
    EXPECT_EQ(count(0, 130, 640, 480, [](Rgb c) { return c.r || c.g || c.b; }), 0);
    EXPECT_GT(count(10, 10, 60, 30, [](Rgb c) { return c.r > 200; }), 20);
}

TEST_F(RenderTest, BadHandlesAndTextsDrawNothing) {
    EXPECT_EQ(platform::loadPicture("/nonexistent/Item/none.png"), -1);
    EXPECT_EQ(platform::loadPicture(nullptr), -1);
    EXPECT_EQ(platform::textWidth("abc", 9999), 0);
    frame([] {
        platform::drawPicture(0, 0, -1, true);
        // Handle 0 stands for no picture, just like -1, which is why the tests that make one
        // assert a handle above 0.
        platform::drawPicture(0, 0, 0, true);
        platform::drawPictureRotated(0, 0, 0, 0, 1, 0, 123456, true);
        platform::drawText(0, 0, "abc", colour(255, 255, 255), -1);
        platform::drawText(0, 0, "", colour(255, 255, 255), platform::defaultFont());
        // The bytes ff and fe never occur in UTF-8, and the last character is cut off after two of
        // its three bytes. The call has to come back from both.
        platform::drawText(0, 40, "\xff\xfe broken \xe3\x83", colour(255, 255, 255), platform::defaultFont());
        platform::drawBillboard({0, 0, 0}, 0.5f, 0.5f, 100, 0, 77, true);
    });
    // Rows 0 to 29 end above the malformed text at y 40, whose readable letters may show.
    EXPECT_EQ(count(0, 0, 640, 30, [](Rgb c) { return c.r || c.g || c.b; }), 0);
}

// One to one on whole pixels a picture shows its texels as they are; half a pixel off, scaled or
// turned, it is filtered: some pixels take a mix of neighbouring texels.
TEST_F(RenderTest, PicturesAreFilteredUnlessTheirTexelsFallOnWholePixels) {
    const platform::Colour dark = colour(20, 40, 60), light = colour(220, 200, 180);
    // In a checkerboard each texel differs from its direct neighbours, so sampling between two
    // texels shows at once. Shifted by half a texel, dark and light average to (20 + 220) / 2 =
    // 120 in red, which is neither of them.
    const int picture = makePicture(32, 32, [&](int x, int y) { return (x + y) % 2 ? light : dark; });
    ASSERT_GT(picture, 0);
    struct Case {
        float cx;
        double scale, angle;
        bool mixed;
    };
    for (Case c :
         {Case{0, 1.0, 0.0, false}, Case{0.5f, 1.0, 0.0, true}, Case{0, 1.5, 0.0, true}, Case{0, 1.0, 0.3, true}}) {
        frame([&] { platform::drawPictureRotated(300, 200, c.cx, 0, c.scale, c.angle, picture, false); });
        // The area holds 12 * 12 = 144 pixels. One counts as mixed when all three channels differ
        // from both colours, compared exactly and without the tolerance of EXPECT_RGB. Turned or
        // scaled, some pixels still fall near a texel's centre, hence a lower limit of 20 and not
        // the full number.
        const int mixed = count(304, 204, 316, 216, [&](Rgb p) {
            return (p.r != dark.r || p.g != dark.g || p.b != dark.b) &&
                   (p.r != light.r || p.g != light.g || p.b != light.b);
        });
        const std::string where =
            "cx " + std::to_string(c.cx) + " scale " + std::to_string(c.scale) + " angle " + std::to_string(c.angle);
        if (c.mixed) EXPECT_GT(mixed, 20) << where;
        else EXPECT_EQ(mixed, 0) << where;
    }
}
